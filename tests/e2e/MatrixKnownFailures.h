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
        {"SICAD_to_INTERLIS",
         "Engine INTERLIS definition form: SICAD_PK, SICAD_TX, SICAD_LI, SICAD_LY, SICAD_BO and SICAD_KR "
         "become "
         "interlis_none (every point, text, line and arc dropped with a comment only), the text, height, "
         "angle "
         "and radius (vkx_geomattr{0}.*) are skipped, and the SICAD types are copied unchanged: the INTERLIS "
         "writer refuses number(16,4) and the run FAILS at open"},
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
        {"TERROVA_to_INTERLIS",
         "Engine INTERLIS definition form copies the Terrova types unchanged: the INTERLIS writer refuses "
         "number(11,2) and the run FAILS at open (double and the column name TEXT, an INTERLIS keyword, "
         "would be "
         "refused next). Behind it the DATE and TIMESTAMP columns arrive as char(4) and char(10)"},
        // The plan (tests/fixtures/matrix2): AREA and SURFACE tables of an INTERLIS source, and areas
        // with holes into INTERLIS.
        {"SICAD_to_INTERLIS_2",
         "INTERLIS destination read back with COMPLEX_FEATURE_HANDLING combine: the surface of FL04 "
         "arrives as its three rings (..._Geometrie_SURF), each a feature of its own without the area's "
         "values, so the outer ring and both holes are off the matched feature (see INTERLIS_to_INTERLIS); "
         "the point area FL03 is announced lost (an INTERLIS surface holds no point) and accepted"},
        {"TERROVA_to_INTERLIS_2",
         "INTERLIS destination read back with COMPLEX_FEATURE_HANDLING combine: the building with two "
         "courtyards arrives as three rings (..._Geometrie_SURF) without its values (see "
         "SICAD_to_INTERLIS_2); the line and the area of the column of any shape are announced lost and "
         "accepted"},
        {"INTERLIS_to_SICAD_2",
         "INTERLIS source: its schema names Bodenbedeckung_Flaeche and Nomenklatur_Flurname while the data "
         "features are the factory inputs Bodenbedeckung_Flaeche_RAW (centroids) and "
         "Nomenklatur_Flurname_Geometrie_SURF (rings): neither has a definition, the SICAD writer writes "
         "the centroids under their INTERLIS type and drops the rings' lines (no kind of its own)"},
        {"INTERLIS_to_INTERLIS_2",
         "INTERLIS source: the AREA centroids arrive as Bodenbedeckung_Flaeche_RAW, which the generated "
         "mapping file does not define, and the INTERLIS writer refuses the first (see "
         "INTERLIS_to_SICAD_2): the run FAILS"},
        {"INTERLIS_to_TERROVA_2",
         "INTERLIS source: the AREA centroids (..._RAW) and the SURFACE rings (..._Geometrie_SURF) have no "
         "table of their own, so the Terrova writer has nowhere to put them (see INTERLIS_to_SICAD_2)"},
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
