// The translation matrix: every ordered pair of the suite's own formats, and each format into itself,
// the way a new user translates. vkx generates a mapping file from the source (the translator's
// "Generate" parameter file), translates with it, and the destination is read back in process through
// an engine session, as the viewer reads it. Each cell must end both runs SUCCESSFUL and keep every
// feature with geometry, every source vertex and every source value.
//
// Built twice: the cells with the Terrova database need it running (labels e2e and db), the others
// need nothing but the build.
#include "DatasetComparison.h"
#include "DatasetContents.h"
#include "CellJudgement.h"
#include "TestSchemas.h"
#include "VkxProcess.h"

#include <gtest/gtest.h>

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
    bool arcSetting;       // its reader takes STROKE_ARCS: the translator asks for arcs as arcs
};

const Format kSicad{"SICAD", "SQ", ".sqd", true};
const Format kInterlis{"INTERLIS", "IL", ".itf", true};
const Format kTerrova{"TERROVA", "TV", nullptr, false};

// One set of source datasets, a file for each file format and a schema of the test database (made by
// tests/fixtures/40_matrix.sql to 43_matrix4.sql), with the number of features with geometry each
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
    // Translated with the readers' own settings (arcs stroked), as a user who sets nothing does; the
    // other sets ask for arcs as arcs.
    bool readerDefaults = false;
    // The set's cells only into this format (null: into every format); a set without a SICAD source
    // has no cells from SICAD.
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
                         6, 4, 5, true};

// The cadastre, other again: SICAD volumes, an empty table, many attributes, NULLs in every column,
// nested enumerations, big, negative and zero coordinates and values, long texts with characters that
// Latin-1 lacks, one-point lines, identifiers given twice, two topics.
const SourceSet kCadastre{"_4", "matrix4/", "kataster.001", "kataster.itf", "MXSRC4", "LEER:MESSPUNKTE:KANTEN",
                          9, 7, 7};

// The texts: blanks at the ends of texts, in runs and a text of blanks only (INTERLIS), line breaks,
// a carriage return and a tab, which a transfer file cannot hold (Terrova); into INTERLIS, whose writer
// keeps every blank and names every character it replaces.
const SourceSet kTexts{"_5", "matrix5/", nullptr, "texte.itf", "MXSRC5", "TEXTE", 0, 3, 4, false, &kInterlis, true};

struct Cell {
    const Format* source;
    const Format* destination;
    const SourceSet* set;

    std::string name() const
    {
        return std::string(source->name) + "_to_" + destination->name + set->suffix;
    }
    bool usesDatabase() const { return source == &kTerrova || destination == &kTerrova; }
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
const SourceSet* const kSets[] = {&kSurvey, &kPlan, &kObjects, &kCadastre, &kTexts};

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

    // A schema of the cell's own for Terrova destinations, at most 8 characters.
    std::string destinationSchema() const
    {
        return std::string("MX") + GetParam().source->code + GetParam().destination->code +
               GetParam().set->suffix;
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
    std::string terrovaSettings(const char* side, const std::string& schema, bool withTables) const
    {
        const std::string prefix = std::string(" --") + side + "_";
        std::string text = prefix + "SERVER " + quoted(database_.dsn) + prefix + "USERID " +
                           quoted(database_.user) + prefix + "PASSWORD " + quoted(database_.password) +
                           prefix + "SCHEMA " + quoted(schema);
        return withTables ? text + prefix + "TABLES " + quoted(GetParam().set->tables) : text;
    }

    EngineOutput generate() const
    {
        const Cell& cell = GetParam();
        std::string line = std::string("Generate ") + cell.source->name + " " + cell.destination->name + " " +
                           quoted(sourceDataset()) + " " + quoted(path("generated.vkx")) +
                           " LOG_STANDARDOUT YES";
        if (cell.source->arcSetting && !cell.set->readerDefaults)
            line += " --Source_STROKE_ARCS \"no\"";
        if (cell.source == &kTerrova)
            line += terrovaSettings("Source", cell.set->schema, true);
        if (cell.destination == &kTerrova)
            line += terrovaSettings("Dest", destinationSchema(), false);
        write("generate.par", line + "\r\n");
        return runVkx(kBuild + "/bin/vkx", home(), {"PARAMETER_FILE", path("generate.par")});
    }

    EngineOutput translate() const
    {
        write("translate.par", "MACRO SourceDataset " + sourceDataset() + "\r\nMACRO DestDataset " +
                                   destinationDataset() + "\r\nINCLUDE " + path("generated.vkx") + "\r\n");
        return runVkx(kBuild + "/bin/vkx", home(), {path("translate.par"), "LOG_STANDARDOUT", "YES"});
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

    bool readSource(e2e::Dataset& dataset, std::string& error)
    {
        const Format& f = *GetParam().source;
        // As the translation reads it: a set translated with the readers' own settings is judged by what
        // the reader gives with them (arcs stroked as the reader strokes them).
        std::vector<std::string> settings;
        if (!f.arcSetting)
            settings = terrovaReading(GetParam().set->schema, GetParam().set->tables);
        else if (!GetParam().set->readerDefaults)
            settings.push_back(std::string(f.name) + "_STROKE_ARCS no");
        return e2e::readDataset(*session_, f.name, sourceDataset(), settings, dataset, error);
    }

    bool readDestination(e2e::Dataset& dataset, std::string& error)
    {
        const Format& f = *GetParam().destination;
        // Read as the source is read (arcs as arcs, or as the reader strokes them by its own settings), so
        // that both sides stroke an arc alike where a line holds one.
        std::vector<std::string> settings;
        if (f.arcSetting && !GetParam().set->readerDefaults)
            settings.push_back(std::string(f.name) + "_STROKE_ARCS no");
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
        if (cell.destination == &kTerrova && !schemas_.dropSchema(destinationSchema(), error))
            return {"cannot empty the destination schema: " + error};
        const EngineOutput generation = generate();
        if (!engineSucceeded(generation))
            return {"the generation did not end SUCCESSFUL:\n" + generation.all()};
        const EngineOutput translation = translate();
        if (!engineSucceeded(translation))
            return {"the translation did not end SUCCESSFUL:\n" + translation.all()};
        if (!readDestination(destination, error))
            return {"the destination cannot be read back: " + error};
        e2e::RunReport report = e2e::runReport(translation.lines);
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
                                             cell.usesDatabase() == bool(VKX_MATRIX_DATABASE_CELLS) &&
                                             (set->sicad != nullptr || source != &kSicad) &&
                                             (set->onlyInto == nullptr || destination == set->onlyInto))
                                             cells.push_back(cell);
                             return cells;
                         }()),
                         [](const testing::TestParamInfo<Cell>& info) { return info.param.name(); });
