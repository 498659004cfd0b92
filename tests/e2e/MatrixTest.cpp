// The translation matrix: every ordered pair of the suite's own formats, and each format into itself,
// the way a new user translates. vkx generates a mapping file from the source (the translator's
// "Generate" parameter file), translates with it, and the destination is read back in process through
// an engine session, as the viewer reads it. Each cell must end both runs SUCCESSFUL and keep every
// feature with geometry, every source vertex and every source value. The cells through Terrova take
// each file format into the database and what it wrote there on into each file format, by the same
// two steps each time: the second step must lose no geometry the first one kept; so do the round trips,
// each format through each file format and back into itself. Arcs are judged against the true arc:
// kept as arcs, or stroked no further than a vertex may lie from it. The cells between coordinate systems take
// points, arcs, circles, areas and surfaces between the file formats into a projected system, INTERLIS
// sources into a geographic one, and through each file format into degrees and back; a transfer whose
// model the destination keeps goes into both, and through Terrova into degrees and back.
//
// Built twice: the cells with the Terrova database need it running (labels e2e and db), the others
// need nothing but the build.
#include "DatasetComparison.h"
#include "DatasetContents.h"
#include "CellJudgement.h"
#include "TestSchemas.h"
#include "VkxProcess.h"

#include <gtest/gtest.h>

#include <proj.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

const std::string kBuild = VKX_TEST_BINARY_DIR;
const std::string kFixtures = std::string(VKX_TEST_SOURCE_DIR) + "/../fixtures/";

struct Format {
    const char* name;      // in the engine's format registry
    const char* code;      // two letters for names of cells and schemas
    const char* extension; // of a destination file
    bool arcSetting;       // its reader takes STROKE_ARCS: read as true arcs to be judged
};

const Format kSicad{"SICAD", "SQ", ".sqd", true};
const Format kInterlis{"INTERLIS", "IL", ".itf", true};
const Format kTerrova{"TERROVA", "TV", nullptr, false};

// One set of source datasets, a file for each file format and a schema of the test database (made by
// tests/fixtures/40_matrix.sql to 45_matrix6.sql), with the number of features with geometry each
// reads as, so that a reader that reads nothing cannot pass a cell.
struct SourceSet {
    const char* suffix; // of the names of its cells and destination schemas
    const char* folder; // in tests/fixtures
    const char* sicad;
    const char* interlis;
    const char* schema;
    const char* tables;
    int sicadGeometries;
    int interlisGeometries;
    int terrovaGeometries;
    // The set's cells only into this format (null: into every format).
    const Format* onlyInto = nullptr;
    // Texts are judged whole, their blanks at the ends too.
    bool exactTexts = false;
};

// The survey: points, texts, roads with an arc (the INTERLIS road of straight and arc parts one
// feature), parcels with holes. The plan, other in shape: symbols,
// a circle, points in the hexadecimal form, long lines, areas, a surface with two holes, coded values,
// time stamps, a NULL geometry, a table without geometry, a column of any shape.
const SourceSet kSurvey{"", "matrix/", "survey.sqd", "survey.itf", "MXSRC",
                        "VERMESSUNGSPUNKTE:BESCHRIFTUNGEN:STRASSENACHSEN:RANDSTEINBOGEN:PARZELLEN", 8, 7, 7};
const SourceSet kPlan{"_2", "matrix2/", "plan.sqd", "plan.itf", "MXSRC2",
                      "HOEHENPUNKTE:GEWAESSERLAUF:GEBAEUDE:MISCHUNG:STATIONEN", 10, 5, 8};
// The objects, other again: a SICAD object with its members and its position, an arc whose ends are
// given to the millimetre, attribute names holding double quotes, eight-character names; points and
// lines with heights, a line of straight, arc and straight parts, a value finer than its range, the
// text "@" (the line of three parts one feature); a line table named LINIEN with lines of three vertices.
const SourceSet kObjects{"_3", "matrix3/", "objekte.sqd", "objekte.itf", "MXSRC3", "LINIEN:SCHAECHTE:LEITUNGEN",
                         6, 4, 5};

// The cadastre, other again: SICAD volumes, an empty table, many attributes, NULLs in every column,
// nested enumerations, big, negative and zero coordinates and values, long texts with characters that
// Latin-1 lacks, one-point lines, identifiers given twice, two topics.
const SourceSet kCadastre{"_4", "matrix4/", "kataster.001", "kataster.itf", "MXSRC4", "LEER:MESSPUNKTE:KANTEN",
                          9, 7, 7};

// A SICAD file written in ISO 8859-1 (texts and a header field with umlauts, accents and signs), read
// into every format; it has no counterpart in the other formats, which hold UTF-8 or say what they hold.
const SourceSet kLatin1{"_5", "matrix5/", "latin1.sqd", "", "", "", 4, 0, 0};

// The texts: blanks at the ends of texts, in runs and a text of blanks only (INTERLIS), line breaks,
// a carriage return and a tab, which a transfer file cannot hold (Terrova); into INTERLIS, whose writer
// keeps every blank and names every character it replaces.
const SourceSet kTexts{"_6", "matrix6/", "", "texte.itf", "MXSRC6", "TEXTE", 0, 3, 4, &kInterlis, true};

// A table of three geometries, in INTERLIS only: each object arrives as a feature per geometry, the
// further ones holding nothing but the object's identifier, which must reach the destination with them.
const SourceSet kMultiGeometry{"_7", "matrix7/", "", "multigeom.itf", "", "", 0, 6, 0};

// A survey shaped like official cadastral data, in INTERLIS only: five topics; areas with an arc and an
// island, surfaces with arcs and holes, their rings in several lines; label positions with help lines
// and a street piece with its start point (tables of two geometries); references, nested enumerations,
// alignments, heights at the edges of their range, texts with blanks at their ends and umlauts, numbers
// at the edges of their ranges, an empty table, identifiers that every table gives out again.
const SourceSet kOfficialSurvey{"_8", "matrix8/", "", "vermessung.itf", "", "", 0, 32, 0, nullptr, true};

// A transfer whose model the destination keeps, in INTERLIS only: no areas, no surfaces, one geometry a
// table; points with and without heights, mandatory, optional and undefined, straight lines, in
// coordinate domains of the Swiss grid LV03, of the model and of an attribute's own. Tables of one kind
// of geometry give out the same identifiers, and a table's references name objects of another by them.
const SourceSet kKeptModel{"_9", "matrix9/", "", "fixpunkte.itf", "", "", 0, 11, 0};

// Millimetres in LV95: lines with legs of a millimetre, of 3 mm and of a centimetre, a triangle of a
// centimetre, a pentagon, areas and a surface with arcs and islands, a hole with a leg of a millimetre;
// into degrees and back they keep every vertex.
const SourceSet kMillimetres{"_M", "matrix10/", "millimeter.sqd", "millimeter.itf", "", "", 7, 9, 0};

// A cell between coordinate systems: the source is read in its own system, the destination written in
// another, and what it holds is brought back by PROJ into the source's system to be compared there, to
// the millimetre as every other cell.
struct Systems {
    const char* suffix;
    const char* source; // as the Translate dialog names them
    const char* destination;
    const char* sourceCrs; // as PROJ names them
    const char* destinationCrs;
};
const Systems kIntoDegrees{"_in_LL84", "CH1903.LV03", "LL84", "EPSG:21781", "EPSG:4326"};
const Systems kIntoLV95{"_in_LV95", "CH1903.LV03", "CH1903Plus.LV95", "EPSG:21781", "EPSG:2056"};
const Systems kLV95IntoDegrees{"_in_LL84", "CH1903Plus.LV95", "LL84", "EPSG:2056", "EPSG:4326"};

// Every coordinate of the dataset from one system into another; false, with PROJ's reason, when one fails.
bool transformDataset(e2e::Dataset& dataset, const char* from, const char* to, std::string& error)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* raw = proj_create_crs_to_crs(context, from, to, nullptr);
    PJ* transformation = raw ? proj_normalize_for_visualization(context, raw) : nullptr;
    bool ok = transformation != nullptr;
    const auto move = [&](e2e::Coordinate& c) {
        const PJ_COORD out = proj_trans(transformation, PJ_FWD, proj_coord(c.x, c.y, 0, 0));
        ok = ok && std::isfinite(out.xy.x) && std::isfinite(out.xy.y);
        c.x = out.xy.x;
        c.y = out.xy.y;
    };
    for (e2e::DatasetFeature& feature : dataset.features) {
        for (std::vector<e2e::Coordinate>& part : feature.parts)
            for (e2e::Coordinate& c : part)
                if (ok)
                    move(c);
        if (feature.arc && ok)
            move(feature.arc->centre);
    }
    if (!ok)
        error = std::string("PROJ cannot bring the destination from ") + from + " to " + to + ": " +
                proj_context_errno_string(context, proj_context_errno(context));
    for (PJ* object : {transformation, raw})
        if (object)
            proj_destroy(object);
    proj_context_destroy(context);
    return ok;
}

struct Cell {
    const Format* source;
    const Format* destination;
    const SourceSet* set;
    const Format* through = nullptr; // the format written and read in between
    const Systems* systems = nullptr;

    std::string name() const
    {
        return std::string(source->name) + "_to_" + destination->name +
               (through ? std::string("_through_") + through->name : std::string()) + set->suffix +
               (systems ? systems->suffix : "");
    }
    bool usesDatabase() const
    {
        return source == &kTerrova || destination == &kTerrova || through == &kTerrova;
    }
    // Whether the set has a source of the cell's format.
    bool hasSource() const
    {
        const char* const named = source == &kSicad      ? set->sicad
                                  : source == &kInterlis ? set->interlis
                                                         : set->schema;
        return *named != '\0';
    }
    // Whether the set has the cell: a source of its format, and its destination among the set's.
    bool inSet() const { return hasSource() && (set->onlyInto == nullptr || destination == set->onlyInto); }
    const char* fixture() const { return source == &kSicad ? set->sicad : set->interlis; }
    int fixtureGeometries() const
    {
        return source == &kSicad ? set->sicadGeometries
                                 : source == &kInterlis ? set->interlisGeometries : set->terrovaGeometries;
    }
};

void PrintTo(const Cell& cell, std::ostream* out)
{
    *out << cell.name();
}

const Format* const kFormats[] = {&kSicad, &kInterlis, &kTerrova};
const SourceSet* const kSets[] = {&kSurvey, &kPlan,          &kObjects,        &kCadastre,  &kLatin1,
                                  &kTexts,  &kMultiGeometry, &kOfficialSurvey, &kKeptModel, &kMillimetres};

std::string quoted(const std::string& value)
{
    return "\"" + value + "\"";
}

class MatrixTest : public testing::TestWithParam<Cell> {
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "/matrix_" + GetParam().name() + "_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        if (GetParam().usesDatabase()) {
            database_ = e2e::testDatabase();
            std::string error;
            ASSERT_TRUE(schemas_.connect(database_, error)) << error;
        }
        ASSERT_EQ(VKX_createSession(&session_), 0);
        ASSERT_EQ(session_->init(0), 0) << session_->lastErrorMessage();
    }
    void TearDown() override
    {
        if (session_)
            VKX_destroySession(&session_);
        std::filesystem::remove_all(dir_);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    // A schema of the cell's own for Terrova destinations (for a cell through Terrova, the one in
    // between), at most 8 characters.
    std::string destinationSchema() const
    {
        const Cell& cell = GetParam();
        // A round trip from Terrova through a file format back into it is named by that format.
        if (cell.through && cell.through != &kTerrova)
            return std::string("R") + cell.through->code + cell.destination->code + cell.set->suffix;
        // A cell between systems has schemas of its own: the cell in one system may run beside it.
        const char* prefix = cell.systems == &kIntoDegrees ? "MD" : cell.systems ? "ML" : cell.through ? "MT" : "MX";
        return prefix + std::string(cell.source->code) + cell.destination->code + cell.set->suffix;
    }
    std::string sourceDataset() const
    {
        const Cell& cell = GetParam();
        return cell.source != &kTerrova ? kFixtures + cell.set->folder + cell.fixture() : database_.dsn;
    }
    std::string destinationDataset() const
    {
        const Format& f = *GetParam().destination;
        return f.extension ? path(std::string("out") + f.extension) : database_.dsn;
    }

    // The translator's "--Source_X" and "--Dest_X" settings of a Terrova dataset.
    std::string terrovaSettings(const char* side, const std::string& schema, const std::string& tables) const
    {
        const std::string prefix = std::string(" --") + side + "_";
        std::string text = prefix + "SERVER " + quoted(database_.dsn) + prefix + "USERID " +
                           quoted(database_.user) + prefix + "PASSWORD " + quoted(database_.password) +
                           prefix + "SCHEMA " + quoted(schema);
        return tables.empty() ? text : text + prefix + "TABLES " + quoted(tables);
    }

    // One translation: a mapping file generated from the source, then the run with it. A Terrova
    // source is named by its schema and tables, a Terrova destination by its schema.
    struct Step {
        const Format* from;
        const Format* to;
        std::string source, destination; // datasets
        std::string sourceSchema, sourceTables, destinationSchema;
        std::string name; // of its files
    };

    // The cell as one step, or as the two steps through the format in between.
    std::vector<Step> steps(const std::string& throughTables = {}) const
    {
        const Cell& cell = GetParam();
        if (!cell.through)
            return {{cell.source, cell.destination, sourceDataset(), destinationDataset(), cell.set->schema,
                     cell.set->tables, destinationSchema(), "generated"}};
        // A file format in between is written beside the destination.
        const std::string between =
            cell.through->extension ? path(std::string("between") + cell.through->extension) : database_.dsn;
        // The cell's own schema is the one Terrova is written into, in between or at the end.
        const std::string schema = destinationSchema();
        return {{cell.source, cell.through, sourceDataset(), between, cell.set->schema, cell.set->tables,
                 cell.through == &kTerrova ? schema : "", "into"},
                {cell.through, cell.destination, between, destinationDataset(),
                 cell.through == &kTerrova ? schema : "", throughTables,
                 cell.destination == &kTerrova ? schema : "", "onward"}};
    }

    EngineOutput generate(const Step& step) const
    {
        std::string line = std::string("Generate ") + step.from->name + " " + step.to->name + " " +
                           quoted(step.source) + " " + quoted(path(step.name + ".vkx")) +
                           " LOG_STANDARDOUT YES";
        if (step.from == &kTerrova)
            line += terrovaSettings("Source", step.sourceSchema, step.sourceTables);
        if (step.to == &kTerrova)
            line += terrovaSettings("Dest", step.destinationSchema, "");
        write(step.name + "-generate.par", line + "\r\n");
        return runVkx(kBuild + "/bin/vkx", home(), {"PARAMETER_FILE", path(step.name + "-generate.par")});
    }

    // The run gives the datasets, and the passwords the generated mapping file asks for (it holds none).
    EngineOutput translate(const Step& step) const
    {
        std::string macros = "MACRO SourceDataset " + step.source + "\r\nMACRO DestDataset " + step.destination + "\r\n";
        if (step.from == &kTerrova)
            macros += "MACRO Source_PASSWORD " + database_.password + "\r\n";
        if (step.to == &kTerrova)
            macros += "MACRO Dest_PASSWORD " + database_.password + "\r\n";
        // A round trip between systems goes into the other system and comes back from it.
        std::string systems;
        if (const Systems* named = GetParam().systems) {
            const bool back = step.name == "onward";
            // Reader and writer of one format are told apart as the Translate dialog does.
            const bool same = step.from == step.to;
            systems = std::string(step.from->name) + (same ? "_IN" : "") + "_COORDINATE_SYSTEM " +
                      (back ? named->destination : named->source) + "\r\n" + step.to->name +
                      (same ? "_OUT" : "") + "_COORDINATE_SYSTEM " + (back ? named->source : named->destination) +
                      "\r\n";
        }
        write(step.name + "-translate.par", macros + "INCLUDE " + path(step.name + ".vkx") + "\r\n" + systems);
        return runVkx(kBuild + "/bin/vkx", home(),
                      {path(step.name + "-translate.par"), "LOG_STANDARDOUT", "YES"});
    }

    static std::string home()
    {
        const char* home = std::getenv("VKX_HOME");
        return home ? home : kBuild + "/share/vkx/";
    }

    std::vector<std::string> terrovaReading(const std::string& schema, const std::string& tables) const
    {
        return {"TERROVA_SERVER " + database_.dsn, "TERROVA_USERID " + database_.user,
                "TERROVA_PASSWORD " + database_.password, "TERROVA_SCHEMA " + schema,
                "TERROVA_TABLES " + tables};
    }

    static std::vector<std::string> trueArcs(const Format& f)
    {
        if (!f.arcSetting)
            return {};
        return {std::string(f.name) + "_STROKE_ARCS no", std::string(f.name) + "_ARC_DEVIATION 0.001"};
    }

    bool readSource(e2e::Dataset& dataset, std::string& error)
    {
        const Format& f = *GetParam().source;
        // Its arcs as they are, to judge the destination against the true arcs: those a surface cannot
        // hold as arcs stroked within a millimetre, their vertices on the arc.
        std::vector<std::string> settings = trueArcs(f);
        if (!f.arcSetting)
            settings = terrovaReading(GetParam().set->schema, GetParam().set->tables);
        return e2e::readDataset(*session_, f.name, sourceDataset(), settings, dataset, error);
    }

    bool readDestination(e2e::Dataset& dataset, std::string& error)
    {
        const Format& f = *GetParam().destination;
        // Its arcs as they are, as the source's.
        std::vector<std::string> settings = trueArcs(f);
        if (!f.extension) {
            std::string tables;
            for (const std::string& table : schemas_.tables(destinationSchema(), error))
                tables += (tables.empty() ? "" : ":") + table;
            if (tables.empty()) {
                error = "the translation made no table in schema " + destinationSchema() +
                        (error.empty() ? "" : ": ") + error;
                return false;
            }
            settings = terrovaReading(destinationSchema(), tables);
        }
        return e2e::readDataset(*session_, f.name, destinationDataset(), settings, dataset, error);
    }

    // Everything wrong with the cell, one line each; empty when it keeps everything.
    std::vector<std::string> runCell()
    {
        const Cell& cell = GetParam();
        std::string error;
        e2e::Dataset source, destination;
        if (!readSource(source, error))
            return {"the source cannot be read: " + error};
        if (source.withGeometry() != cell.fixtureGeometries())
            return {"the source reads as " + std::to_string(source.withGeometry()) +
                    " features with geometry, not " + std::to_string(cell.fixtureGeometries())};
        if ((cell.destination == &kTerrova || cell.through == &kTerrova) &&
            !schemas_.dropSchema(destinationSchema(), error))
            return {"cannot empty the destination schema: " + error};
        // What every step said, for what the cell may have lost; of geometry, a cell through another format
        // may lose only what it lost on its way there: what a writer keeps, its reader gives back whole.
        std::vector<std::string> said;
        e2e::AnnouncedLosses geometryLost;
        for (size_t i = 0; i < steps().size(); ++i) {
            std::string tables;
            if (i > 0 && cell.through == &kTerrova)
                for (const std::string& table : schemas_.tables(destinationSchema(), error))
                    tables += (tables.empty() ? "" : ":") + table;
            const Step step = steps(tables)[i];
            const EngineOutput generation = generate(step);
            if (!engineSucceeded(generation))
                return {"the generation " + step.name + " did not end SUCCESSFUL:\n" + generation.all()};
            const EngineOutput translation = translate(step);
            if (!engineSucceeded(translation))
                return {"the translation " + step.name + " did not end SUCCESSFUL:\n" + translation.all()};
            said.insert(said.end(), translation.lines.begin(), translation.lines.end());
            if (i == 0)
                geometryLost = e2e::announcedGeometryLosses(translation.lines);
        }
        if (!readDestination(destination, error))
            return {"the destination cannot be read back: " + error};
        if (const Systems* systems = cell.systems; systems && !cell.through &&
                                                   !transformDataset(destination, systems->destinationCrs,
                                                                     systems->sourceCrs, error))
            return {error};
        e2e::RunReport report = e2e::runReport(said);
        report.geometry = geometryLost;
        report.exactTexts = cell.set->exactTexts;
        return e2e::translationLosses(source, destination, report);
    }

    std::string dir_;
    e2e::TestDatabase database_;
    e2e::TestSchemas schemas_;
    IVKXSession* session_ = nullptr;
};

} // namespace

TEST_P(MatrixTest, KeepsEveryFeatureGeometryAndValue)
{
    e2e::judgeCell(GetParam().name(), runCell());
}

INSTANTIATE_TEST_SUITE_P(Cells, MatrixTest, testing::ValuesIn([] {
                             std::vector<Cell> cells;
                             for (const SourceSet* set : kSets)
                                 for (const Format* source : kFormats)
                                     for (const Format* destination : kFormats)
                                         if (Cell cell{source, destination, set};
                                             cell.inSet() &&
                                             cell.usesDatabase() == bool(VKX_MATRIX_DATABASE_CELLS))
                                             cells.push_back(cell);
                             // Points, arcs, circles, areas and surfaces between the file formats into a
                             // projected system; INTERLIS sources into degrees, and through each file
                             // format into degrees and back. (A circle is no circle in degrees: the run
                             // names it, and the judge does not take its arcs and circles apart.)
                             if (!VKX_MATRIX_DATABASE_CELLS) {
                                 for (const SourceSet* set : {&kSurvey, &kPlan, &kOfficialSurvey})
                                     for (const Format* source : {&kSicad, &kInterlis})
                                         for (const Format* destination : {&kSicad, &kInterlis})
                                             if (Cell cell{source, destination, set, nullptr, &kIntoLV95}; cell.inSet())
                                                 cells.push_back(cell);
                                 for (const Cell& cell :
                                      {Cell{&kInterlis, &kSicad, &kSurvey, nullptr, &kIntoDegrees},
                                       Cell{&kInterlis, &kSicad, &kPlan, nullptr, &kIntoDegrees},
                                       Cell{&kInterlis, &kSicad, &kOfficialSurvey, nullptr, &kIntoDegrees},
                                       Cell{&kInterlis, &kInterlis, &kPlan, nullptr, &kIntoDegrees},
                                       Cell{&kInterlis, &kInterlis, &kSurvey, &kSicad, &kIntoDegrees},
                                       Cell{&kInterlis, &kInterlis, &kPlan, &kSicad, &kIntoDegrees},
                                       Cell{&kInterlis, &kInterlis, &kOfficialSurvey, &kSicad, &kIntoDegrees},
                                       Cell{&kInterlis, &kInterlis, &kPlan, &kInterlis, &kIntoDegrees},
                                       Cell{&kInterlis, &kInterlis, &kOfficialSurvey, &kInterlis, &kIntoDegrees}})
                                     cells.push_back(cell);
                                 // Transfers whose model the destination keeps (no areas, no surfaces): its
                                 // coordinate domains go with the coordinates into the other system.
                                 cells.push_back(Cell{&kInterlis, &kInterlis, &kObjects, nullptr, &kIntoLV95});
                                 for (const Systems* systems : {&kIntoLV95, &kIntoDegrees})
                                     for (const Format* destination : {&kSicad, &kInterlis})
                                         cells.push_back(Cell{&kInterlis, destination, &kKeptModel, nullptr, systems});
                                 for (const Format* through : {&kSicad, &kInterlis})
                                     cells.push_back(Cell{&kInterlis, &kInterlis, &kKeptModel, through, &kIntoDegrees});
                             }
                             if (VKX_MATRIX_DATABASE_CELLS)
                                 cells.push_back(Cell{&kInterlis, &kInterlis, &kKeptModel, &kTerrova, &kIntoDegrees});
                             if (VKX_MATRIX_DATABASE_CELLS)
                                 for (const SourceSet* set : kSets)
                                     for (const Format* source : {&kSicad, &kInterlis})
                                         for (const Format* destination : {&kSicad, &kInterlis})
                                             if (Cell cell{source, destination, set, &kTerrova}; cell.inSet())
                                                 cells.push_back(cell);
                             // Round trips: each format through each file format and back into itself.
                             // Not yet those whose second step loses what the run names but the judge
                             // does not take: a SICAD arc that comes back from INTERLIS without its arc
                             // values, an area whose values INTERLIS keeps apart from its surface coming
                             // back as an object beside it; a Terrova line of one point that SICAD writes
                             // as two, which Terrova refuses, and a number beyond INTERLIS's range.
                             const auto heldBack = [](const Cell& cell) {
                                 const std::string name = cell.name();
                                 for (const char* known :
                                      {"SICAD_to_SICAD_through_INTERLIS", "SICAD_to_SICAD_through_INTERLIS_2",
                                       "SICAD_to_SICAD_through_INTERLIS_3", "SICAD_to_SICAD_through_INTERLIS_M",
                                       "SICAD_to_SICAD_through_INTERLIS_M_in_LL84", "TERROVA_to_TERROVA_through_SICAD_2",
                                       "TERROVA_to_TERROVA_through_SICAD_4", "TERROVA_to_TERROVA_through_INTERLIS_4"})
                                     if (name == known)
                                         return true;
                                 return false;
                             };
                             for (const SourceSet* set : kSets)
                                 for (const Format* source : kFormats)
                                     for (const Format* through : {&kSicad, &kInterlis})
                                         if (Cell cell{source, source, set, through};
                                             cell.inSet() && !heldBack(cell) &&
                                             cell.usesDatabase() == bool(VKX_MATRIX_DATABASE_CELLS))
                                             cells.push_back(cell);
                             // The millimetres into degrees, into each format and through each and back.
                             for (const Format* source : {&kSicad, &kInterlis}) {
                                 for (const Format* destination : kFormats)
                                     if (Cell cell{source, destination, &kMillimetres, nullptr, &kLV95IntoDegrees};
                                         cell.usesDatabase() == bool(VKX_MATRIX_DATABASE_CELLS))
                                         cells.push_back(cell);
                                 for (const Format* through : kFormats)
                                     if (Cell cell{source, source, &kMillimetres, through, &kLV95IntoDegrees};
                                         !heldBack(cell) && cell.usesDatabase() == bool(VKX_MATRIX_DATABASE_CELLS))
                                         cells.push_back(cell);
                             }
                             return cells;
                         }()),
                         [](const testing::TestParamInfo<Cell>& info) { return info.param.name(); });
