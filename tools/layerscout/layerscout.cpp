/*
 * Lists the tables a database user can read or write and saves their names to a file. run() checks
 * the argument count, connects, maps the direction word to a privilege, fetches the names, filters
 * them and writes what remains. Two guard objects restore the log console and release the
 * connection on each way out. It returns 0 on success and 1 on failure, with the reason on the
 * error stream.
 */
#include "layerscout.h"

#include "RWCRegexp.h"
#include "RWTValOrderedVector.h"
#include "logfile.h"
#include "sdeconct.h"

#include <fstream>

namespace layerscout
{

namespace
{

using sde30::SdeConnection;
using sde30::SdeConnectionManager;

// Routes the log's console output to the run's streams for as long as the run lasts.
class ConsoleScope
{
public:
    // The old streams must be saved before setConsole() replaces them. They are kept as
    // references, so they have to outlive this object.
    ConsoleScope(std::ostream& err, std::ostream& out)
        : previousError_(kvt::LogFile::consoleError()), previousOutput_(kvt::LogFile::consoleOutput())
    {
        kvt::LogFile::setConsole(err, out);
    }
    ~ConsoleScope() { kvt::LogFile::setConsole(previousError_, previousOutput_); }

private:
    std::ostream& previousError_;
    std::ostream& previousOutput_;
};

// Holds the program's reference to its connection, so that every way out releases it.
class HeldConnection
{
public:
    // Takes over one reference; copying is deleted because a second holder would release it again.
    explicit HeldConnection(SdeConnection* connection) : connection_(connection) {}
    ~HeldConnection() { release(); }
    HeldConnection(const HeldConnection&) = delete;
    HeldConnection& operator=(const HeldConnection&) = delete;

    // Not to be used after release(), which leaves the pointer null.
    SdeConnection& operator*() const { return *connection_; }

    kvt::Status release()
    {
        // Clearing the member first makes a second call do nothing, so the destructor is harmless
        // after an explicit release(). The destructor drops the status, so call release() directly
        // when the result matters.
        SdeConnection* connection = connection_;
        connection_ = nullptr;
        return connection != nullptr ? connection->release() : nullptr;
    }

private:
    SdeConnection* connection_;
};

void writeUsage(std::ostream& err, const std::string& program)
{
    err << program << " command is of the form:" << program
        << " server instance database user password READ|WRITE <outputfile Name" << std::endl;
}

// Used for failures that arrive as a status; a bad direction or an output file problem gets a
// single line instead.
void writeFailureBlock(std::ostream& err, const RWCString& text)
{
    err << std::endl;
    err << text << std::endl;
    err << "Program Terminating" << std::endl;
    err << std::endl;
    err << "Translation FAILED." << std::endl;
}

// READ is privilege 2, WRITE 8, exactly as written; 0 for anything else.
long privilegeOf(const std::string& direction)
{
    if (direction == "READ") {
        return sde30::SDE_READ_PRIVILEGE;
    }
    if (direction == "WRITE") {
        return sde30::SDE_WRITE_PRIVILEGE;
    }
    return 0;
}

// Side tables (the part after the last dot is S or F, then digits only) and names without an owner.
bool isSideTableOrUnqualified(const RWCString& name)
{
    // The digits may be absent: GIS.S12 and GIS.S are side tables, while GIS.STREETS is kept
    // because T is no digit. Names with more dots work too, as in DB.GIS.F7. The patterns are
    // static so that they are built once.
    static const RWCRegexp sideTableS("..*[.]S[0-9]*$");
    static const RWCRegexp sideTableF("..*[.]F[0-9]*$");
    static const RWCRegexp unqualified("^[^.]*$");
    return sideTableS.matchesWhole(name) || sideTableF.matchesWhole(name) || unqualified.matchesWhole(name);
}

void removeSideTables(RWTValOrderedVector<RWCString>& names)
{
    RWTValOrderedVector<RWCString> kept(names.entries());
    while (!names.isEmpty()) {
        RWCString name = names.removeFirst();
        if (!isSideTableOrUnqualified(name)) {
            kept.insert(std::move(name));
        }
    }
    names = std::move(kept);
}

// Writes the names one a line, each flushed; answers false when the file refused a write.
bool writeNames(std::ofstream& file, RWTValOrderedVector<RWCString>& names)
{
    // Flushing after each name makes a full disk show up at that name. On failure the vector keeps
    // its names; on success it is emptied.
    for (const RWCString& name : names) {
        file << name << '\n';
        file.flush();
        if (!file) {
            return false;
        }
    }
    names.clear();
    return true;
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Declared first so that it is destroyed last: the log still goes to the run's streams while
    // the connection is being released.
    const ConsoleScope console(err, out);
    // The program name and seven arguments, so args[7] is the output path.
    if (args.size() != 8) {
        writeUsage(err, args.empty() ? std::string("layerscout") : args[0]);
        return 1;
    }
    const std::string& outputPath = args[7];

    SdeConnection* connection = nullptr;
    if (kvt::Status status = SdeConnectionManager::instance().connect(args[1], args[2], args[3], args[4],
                                                                      args[5], connection, false)) {
        writeFailureBlock(err, status->text());
        return 1;
    }
    HeldConnection held(connection);

    // Checked only after connecting, so a wrong direction word is reported only when the
    // connection succeeds.
    const long privilege = privilegeOf(args[6]);
    if (privilege == 0) {
        err << "direction parameter '" << args[6] << "' must be either READ or WRITE" << std::endl;
        return 1;
    }

    RWTValOrderedVector<RWCString> names(64);
    if (kvt::Status status = (*held).tableList(privilege, names)) {
        writeFailureBlock(err, status->text());
        return 1;
    }
    removeSideTables(names);

    // Opened only once the list is complete, since truncation destroys the old content; earlier
    // failures leave an existing file as it was.
    std::ofstream file(outputPath, std::ios::out | std::ios::trunc);
    if (!file.is_open()) {
        err << "output file '" << outputPath << "' could not be opened." << std::endl;
        return 1;
    }
    const bool written = writeNames(file, names);
    // Closing can itself fail while writing out the last data, so the stream is tested again
    // afterwards.
    file.close();
    if (!written || file.fail()) {
        err << "output file '" << outputPath << "' could not be written." << std::endl;
        return 1;
    }

    // Released by hand to see the status: a failure here makes the run return 1 although the
    // output file is already complete.
    if (kvt::Status status = held.release()) {
        writeFailureBlock(err, status->text());
        return 1;
    }
    return 0;
}

} // namespace layerscout
