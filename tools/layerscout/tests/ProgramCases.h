#pragma once
// The layerscout runs that both the in-process tests and the tests of the program check: the command
// line, the scenario, and what must come out (exit status, error stream, output file).

#include "TestFolder.h"
#include "internat.h"
#include "kvtutil.h"
#include "statinfo.h"

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace layerscout_test
{

inline const std::string fixtureFolder = VKX_TEST_SOURCE_DIR "/tests/fixtures/";
inline const std::string password = "Pass Word-7";
inline const std::string wrongPassword = "Wrong-Secret-9";
inline const std::string untouched = "\n"; // what the translator leaves in the file

// The two lines each logged connect message gives: the text of the catalogue under the framework
// home (the installation folder for the program, none for a run in a test).
inline std::string connectLogLines(bool connected, const std::string& home)
{
    kvt::MessageCatalogue::reset();
    const std::string previousHome = kvt::frameworkHome();
    kvt::setFrameworkHome(home);
    const auto parameters = kvt::messageParameters("gis.example", "gisdb", "esri_sde", "ann");
    const std::string notice = "LOGFILE NOT INSTANTIATED--OUTPUTING MESSAGE ANYWAY\n";
    std::string lines = notice + kvt::messageText(852003, parameters) + "\n";
    if (connected) {
        lines += notice + kvt::messageText(852004, parameters) + "\n";
    }
    kvt::setFrameworkHome(previousHome);
    kvt::MessageCatalogue::reset();
    return lines;
}

inline std::string failureBlock(const std::string& text)
{
    return "\n" + text + "\nProgram Terminating\n\nTranslation FAILED.\n";
}

inline const std::string connectError =
    "Error connecting to instance 'esri_sde' for database 'gisdb' on server 'gis.example' for user 'ann'.";

struct ProgramCase {
    std::string name;
    std::vector<std::string> arguments; // after the program path; "{dir}" stands for the test's folder
    std::string scenario;               // fixture file; empty: no scenario
    int exitCode;
    std::string error; // "{program}" and "{dir}" are replaced
    std::string file;  // content of {dir}/list.txt afterwards; it holds "\n" before
};

inline void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.name;
}

inline const std::string listFile = "{dir}/list.txt";

inline std::vector<std::string> commandLine(const std::string& pass, const std::string& direction = "READ",
                                            const std::string& output = listFile)
{
    return {"gis.example", "esri_sde", "gisdb", "ann", pass, direction, output};
}

inline std::vector<ProgramCase> programCases(const std::string& home = "")
{
    const std::string usage = "{program} command is of the form:{program} server instance database user "
                              "password READ|WRITE <outputfile Name\n";
    const std::string connected = connectLogLines(true, home);
    const std::string noClient = "No SDE 3.0 client on this system: VKX_SDE_SCENARIO names no scenario file";
    std::vector<ProgramCase> cases = {
        {"UsageForSixArguments",
         {"gis.example", "esri_sde", "gisdb", "ann", password, "READ"},
         "ann.scn",
         1,
         usage,
         untouched},
        {"UsageForEightArguments",
         {"gis.example", "esri_sde", "gisdb", "ann", password, "READ", listFile, "x"},
         "ann.scn",
         1,
         usage,
         untouched},
        {"RefusedConnectGivesFailureBlock", commandLine(password), "refused_connect.scn", 1,
         connectLogLines(false, home) +
             failureBlock(connectError +
                          ":Connection refused. SDE_ERROR_CODE(-51) SDE_EXT_ERROR(1017) "
                          "SDE_ERROR_MSG1 (Login failed) SDE_EXT_ERROR_MSG2(ORA-01017: invalid "
                          "username/password)"),
         untouched},
        {"WrongPasswordIsRefused", commandLine(wrongPassword), "ann.scn", 1,
         connectLogLines(false, home) +
             failureBlock(connectError + ":Login refused. SDE_ERROR_CODE(-1005) "
                                         "SDE_EXT_ERROR(0) SDE_ERROR_MSG1 (Login refused) "
                                         "SDE_EXT_ERROR_MSG2()"),
         untouched},
        {"WithoutScenarioConnectFails", commandLine(password), "", 1,
         connectLogLines(false, home) + failureBlock(connectError + ":" + noClient +
                                               ". SDE_ERROR_CODE(-1001) "
                                               "SDE_EXT_ERROR(0) SDE_ERROR_MSG1 (" +
                                               noClient + ") SDE_EXT_ERROR_MSG2()"),
         untouched},
        {"DirectionIsCheckedAfterConnecting", commandLine(password, "read"), "ann.scn", 1,
         connected + "direction parameter 'read' must be either READ or WRITE\n", untouched},
        {"ReadListDropsSideTablesAndBareNames", commandLine(password), "ann.scn", 0, connected,
         "ANN.ROADS\nANNE.X\nANN.\nOWNER.STREETS\nOWNER.FS1\nOWNER.S1A\n"},
        {"WriteListAsksForWritePrivilege", commandLine(password, "WRITE"), "ann.scn", 0, connected,
         "ANN.PARCELS\n"},
        {"OnlySideTablesGiveEmptyFile", commandLine(password), "side_tables_only.scn", 0, connected, ""},
        {"TableListFailureLeavesFileAlone", commandLine(password), "table_list_fails.scn", 1,
         connected + failureBlock("Error while performing SE_table_list.:Table list unavailable. "
                                  "SDE_ERROR_CODE(-37) SDE_EXT_ERROR(0) SDE_ERROR_MSG1 (Table list "
                                  "unavailable) SDE_EXT_ERROR_MSG2()"),
         untouched},
        {"OutputFolderMissing", commandLine(password, "READ", "{dir}/missing/list.txt"), "ann.scn", 1,
         connected + "output file '{dir}/missing/list.txt' could not be opened.\n", untouched},
        {"OutputWriteErrorIsFailure", commandLine(password, "READ", "/dev/full"), "ann.scn", 1,
         connected + "output file '/dev/full' could not be written.\n", untouched},
    };
    return cases;
}

// Points $VKX_SDE_SCENARIO at a fixture, or clears it for an empty name.
inline void useScenario(const std::string& scenario)
{
    if (scenario.empty()) {
        ::unsetenv("VKX_SDE_SCENARIO");
    } else {
        ::setenv("VKX_SDE_SCENARIO", (fixtureFolder + scenario).c_str(), 1);
    }
}

// Readies a case in the folder (the translator's one-line output file, the scenario) and answers its
// arguments with {dir} filled in.
inline std::vector<std::string> prepareCase(const ProgramCase& c, const TestFolder& folder)
{
    folder.write("list.txt", untouched);
    useScenario(c.scenario);
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        arguments.push_back(kvt::replaceAll(argument, "{dir}", folder.path().string()));
    }
    return arguments;
}

inline std::string expectedError(const ProgramCase& c, const std::string& program, const TestFolder& folder)
{
    return kvt::replaceAll(kvt::replaceAll(c.error, "{program}", program), "{dir}", folder.path().string());
}

} // namespace layerscout_test
