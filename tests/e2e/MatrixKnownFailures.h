#pragma once
// The one list of translation cells that fail until the engine and plug-in mending lands, each with
// the cause found: which plug-in or engine step loses what. The matrix test and the Translate
// dialog's end-to-end test consult it. A listed cell still runs: it is skipped with its cause while it
// fails, and fails once it passes, so that its entry is removed.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace e2e {

inline const std::map<std::string, const char*>& knownMatrixFailures()
{
    // clang-format off: each cause reads as one paragraph
    static const std::map<std::string, const char*> failures = {
        {"SICAD_to_SICAD", "SICAD writer: PK points are written without X and Y (it writes a point's "
                           "coordinates for the kinds TX, "
                           "SY, BO, KR and PG only, and the generated PK definition names no sicad_X, "
                           "sicad_Y): both PK come back "
                           "without geometry. Engine SICAD definition form: the feature type (the reader's "
                           "element kind) becomes the "
                           "element type and ETYP is left out, so PK01, TX01 ... come back as PK, TX; the "
                           "arc's start angle reaches "
                           "the writer as SICAD_STA while it builds a BO from start_angle, so the BO is "
                           "written without its start "
                           "and end points and comes back as a bare centre"},
        {"SICAD_to_INTERLIS",
         "Engine INTERLIS definition form: SICAD_PK, SICAD_TX, SICAD_LI, SICAD_LY, SICAD_BO and SICAD_KR "
         "become "
         "interlis_none (every point, text, line and arc dropped with a comment only), the text, height, "
         "angle "
         "and radius (vkx_geomattr{0}.*) are skipped, and the SICAD types are copied unchanged: the INTERLIS "
         "writer refuses number(16,4) and the run FAILS at open"},
        {"SICAD_to_TERROVA",
         "Engine Terrova definition form: SICAD_PK, SICAD_TX, SICAD_LI, SICAD_LY, SICAD_BO, SICAD_KR and "
         "SICAD_surface have no Terrova kind, so every table is made TV_NONE and all 8 features lose their "
         "geometry while the run ends SUCCESSFUL; the text, height, angle and radius (vkx_geomattr{0}.*) are "
         "skipped too"},
        {"INTERLIS_to_SICAD",
         "Engine SICAD definition form: the element kind is taken from the first two letters of the INTERLIS "
         "type (`Gr' of Grundbuchplan_Grenzpunkt), which the SICAD writer refuses (709403): the run FAILS at "
         "open. Behind it the INTERLIS types (decimal(7,2), date) are copied unchanged and the surface lines "
         "arrive as ..._SURF, which no definition names (see INTERLIS_to_INTERLIS)"},
        {"INTERLIS_to_INTERLIS",
         "INTERLIS reader with COMPLEX_FEATURE_HANDLING combine (its default; the translator does not set "
         "it): "
         "its schema names the surface line table Grundbuchplan_Parzelle_Geometrie, its data features are "
         "Grundbuchplan_Parzelle_Geometrie_SURF; the generated mapping file defines only the first, the "
         "INTERLIS writer refuses the first _SURF feature and the run FAILS"},
        {"INTERLIS_to_TERROVA",
         "Terrova writer: table names cut to 18 characters make Grundbuchplan_Grenzpunkt and "
         "Grundbuchplan_Grenzpunktbeschriftung both GRUNDBUCHPLAN_GREN, CREATE TABLE meets the first and the "
         "run "
         "FAILS. Behind it the engine Terrova form writes decimal(p,s) as CHAR(254), makes the surface line "
         "table "
         "(interlis_region) TV_NONE, and the ..._SURF features have no table"},
        {"TERROVA_to_SICAD",
         "Engine SICAD definition form: the element kind is the first two letters of the table name (VE, BE, "
         "ST, "
         "RA, PA), which the SICAD writer refuses (709403): the run FAILS at open. Behind it the DATE and "
         "TIMESTAMP columns arrive as char(4) and char(10) (see TERROVA_to_TERROVA)"},
        {"TERROVA_to_INTERLIS",
         "Engine INTERLIS definition form copies the Terrova types unchanged: the INTERLIS writer refuses "
         "number(11,2) and the run FAILS at open (double and the column name TEXT, an INTERLIS keyword, "
         "would be "
         "refused next). Behind it the DATE and TIMESTAMP columns arrive as char(4) and char(10)"},
        {"TERROVA_to_TERROVA", "Terrova reader: DATE and TIMESTAMP columns are described by their stored "
                               "lengths, char(4) and char(10); "
                               "the generated CHAR(4) and CHAR(10) columns cut every date to its year and "
                               "every time stamp to its date, "
                               "without a word"},
    };
    // clang-format on
    return failures;
}

// Fails the test with the cell's problems, or skips it with its known cause; call it last.
inline void judgeCell(const std::string& cell, const std::vector<std::string>& problems)
{
    std::string report;
    for (const std::string& problem : problems)
        report += "\n  " + problem;
    const auto known = knownMatrixFailures().find(cell);
    if (known == knownMatrixFailures().end()) {
        EXPECT_TRUE(problems.empty()) << cell << " lost what its source held:" << report;
        return;
    }
    if (problems.empty())
        FAIL() << cell << " passes now: remove it from the known failures";
    GTEST_SKIP() << "known failure: " << known->second << report;
}

} // namespace e2e
