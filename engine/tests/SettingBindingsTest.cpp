// The bindings of the Terrova boxes' macros to the plug-in's settings, as generation writes them.
#include "SettingBindings.h"

#include <gtest/gtest.h>

using namespace vkxengine;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The side and the macro are read from each name: Dest_TV_WR_Server sets _TV_WR_Server for the
// writer. The last two arguments of the call are the keyword prefixes for reader and writer lines,
// here TERROVA, which gives TERROVA_SERVER.
TEST(SettingBindingsTest, WriterLinesTakeTheBoxMacrosWithTheGivenValuesOrTheBoxDefaultsAndAskForTheConnection)
{
    const BoundSettings bound =
        bindSettings("SICAD", "TERROVA",
                     {{"Dest_TV_WR_Server", "GISDB"}, {"Source_STROKE_ARCS", "no"}, {"Dest_TV_WR_Password", "pw 1"},
                      {"Dest_TV_WR_Abort", "ABORT"}, {"Dest_TV_WR_Mode", "DELETE"}},
                     "SICAD", "TERROVA");
    // The lines follow the order of the bindings, not of the pairs. The user name was not given,
    // so its default is empty, and Rollback takes the box's own ROLLBACK. Only the four connection
    // macros get a GUI line, and the error setting joins two macros in one line.
    EXPECT_EQ(bound.mappingText, "DEFAULT_MACRO _TV_WR_Server GISDB\n"
                                 "GUI TEXT _TV_WR_Server Terrova Output ODBC Server:\n"
                                 "TERROVA_SERVER $(_TV_WR_Server)\n"
                                 "DEFAULT_MACRO _TV_WR_UserName \n"
                                 "GUI TEXT _TV_WR_UserName Terrova Output User ID:\n"
                                 "TERROVA_USERID $(_TV_WR_UserName)\n"
                                 "DEFAULT_MACRO _TV_WR_Password\n"
                                 "GUI PASSWORD _TV_WR_Password Terrova Output Password:\n"
                                 "TERROVA_PASSWORD $(_TV_WR_Password)\n"
                                 "DEFAULT_MACRO _TV_WR_Schema \n"
                                 "GUI TEXT _TV_WR_Schema Terrova Output Schema:\n"
                                 "TERROVA_SCHEMA $(_TV_WR_Schema)\n"
                                 "DEFAULT_MACRO _TV_WR_Abort ABORT\n"
                                 "DEFAULT_MACRO _TV_WR_Rollback ROLLBACK\n"
                                 "TERROVA_ON_ERROR $(_TV_WR_Abort) $(_TV_WR_Rollback)\n"
                                 "DEFAULT_MACRO _TV_WR_Mode DELETE\n"
                                 "TERROVA_WRITER_MODE $(_TV_WR_Mode)\n");
    EXPECT_EQ(bound.mappingText.find("pw 1"), std::string::npos) << "a password is given by each run, never written";
    // An unbound pair comes back with its full name and value, so the caller can still deal with
    // it.
    EXPECT_EQ(bound.unbound, (Pairs{{"Source_STROKE_ARCS", "no"}})) << "SICAD's reader takes its settings as given";
    EXPECT_TRUE(bound.readerLines.empty());
}

// The prefixes differ from the format name here, which shows that keywords are built from the
// prefix while the bindings are found by format.
TEST(SettingBindingsTest, ReaderLinesCarryTheValuesForGenerationsOwnRead)
{
    const BoundSettings bound = bindSettings("TERROVA", "TERROVA",
                                             {{"Source_TV_RD_Server", "GISDB"}, {"Source_TV_RD_TableList", "LI:LY"},
                                              {"Source_SCHEMA", "HDESK"}, {"Dest_TV_WR_Mode", "UPDATE"}},
                                             "TERROVA_IN", "TERROVA_OUT");
    // These lines hold values, not macros, since generation reads with them directly. All five
    // bindings appear, and those without a given value get an empty word.
    const std::vector<Words> expected = {{"TERROVA_IN_SERVER", "GISDB"}, {"TERROVA_IN_USERID", ""},
                                         {"TERROVA_IN_PASSWORD", ""},    {"TERROVA_IN_TABLES", "LI:LY"},
                                         {"TERROVA_IN_SQL_STATEMENT", ""}};
    EXPECT_EQ(bound.readerLines, expected) << "a setting given directly (SCHEMA) is not bound";
    EXPECT_EQ(bound.unbound, (Pairs{{"Source_SCHEMA", "HDESK"}}));
    // The mapping text names the macro for the same setting, so a later run can give another table
    // list.
    EXPECT_NE(bound.mappingText.find("TERROVA_IN_TABLES $(_TV_RD_TableList)\n"), std::string::npos);
    EXPECT_EQ(bound.mappingText.find("_TV_RD_Schema"), std::string::npos);
    // The default must stand directly before the line that uses it, and it is the given UPDATE.
    EXPECT_NE(bound.mappingText.find("DEFAULT_MACRO _TV_WR_Mode UPDATE\nTERROVA_OUT_WRITER_MODE $(_TV_WR_Mode)\n"),
              std::string::npos);
}

TEST(SettingBindingsTest, FormatsWithoutBindingsTakeNothing)
{
    // The names are Terrova macros but neither format is Terrova, so a fitting name alone binds
    // nothing and both pairs come back in order.
    const Pairs pairs = {{"Source_TV_RD_Server", "x"}, {"Dest_TV_WR_Server", "y"}};
    const BoundSettings bound = bindSettings("SICAD", "INTERLIS", pairs, "SICAD", "INTERLIS");
    EXPECT_EQ(bound.unbound, pairs);
    EXPECT_EQ(bound.mappingText, "");
    // Counts macros, not setting lines: Abort and Rollback are two bindings although they share
    // one line, so seven bindings make six settings.
    EXPECT_TRUE(settingBindings("TERROVA", SettingSide::writer).size() == 7);
}

} // namespace
