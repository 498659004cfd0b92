#pragma once
// Every file-format box's unit variables at their defaults before and after each test.

#include "SetFileIn.h"
#include "SetFileOut.h"
#include "SetGenIn.h"

#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

class FileBoxesFixture : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    static void resetAll()
    {
        ResetFileInputBoxes();
        ResetFileOutputBoxes();
        ResetFileGenerationBoxes();
    }

    vcl::test::ScriptedUi ui_;
};
