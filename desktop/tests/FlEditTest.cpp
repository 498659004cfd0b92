/*
 * Exercises a number field through key clicks and focus changes: which keys it takes, how it keeps
 * values in range and when it shows its message. Each test gets a new window with the field under
 * test and a plain line edit, which is there to take the focus, since leaving the field is what
 * makes it check its text. Messages are collected by the scripted user interface and compared as
 * whole lists.
 */
#include "FlEdit.h"

#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

namespace {

class FlEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window_);
        edit_ = new TFloatEdit(&window_);
        other_ = new QLineEdit(&window_);
        layout->addWidget(edit_);
        layout->addWidget(other_);
        window_.show();
        QApplication::setActiveWindow(&window_);
        // Focus moves only within an active window, so nothing can be tested before this. If the
        // wait fails, the test body is skipped.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_, 60000));
        edit_->setFocus();
    }
    // Types keys into a field that holds text with the cursor at its end.
    QString typeInto(const QString& text, const QString& keys)
    {
        // Setting the text bypasses the key checks, so a case can start from any text.
        edit_->setText(text);
        edit_->setCursorPosition(int(text.size()));
        QTest::keyClicks(edit_, keys);
        return edit_->text();
    }

    vcl::test::ScriptedUi ui_;
    QWidget window_;
    TFloatEdit* edit_ = nullptr;
    QLineEdit* other_ = nullptr;
};

TEST_F(FlEditTest, StartsWithTheLibrarysDefaults)
{
    EXPECT_EQ(edit_->Digits(), 1);
    EXPECT_EQ(edit_->Min(), 0);
    EXPECT_EQ(edit_->Max(), 99999999.9L);
    EXPECT_EQ(edit_->ErrorMessage(), "[No Text]");
    EXPECT_EQ(edit_->text(), "0");
}

TEST_F(FlEditTest, KeysThatCannotMakeANumberAreRefused)
{
    struct Case {
        const char* name;
        long double min;
        int digits;
        QString text, keys, expected;
    } cases[] = {
        {"letter", -10, 2, "1", "a", "1"},
        {"minus with Min 0", 0, 2, "5", "-", "5"},
        {"second separator", 0, 2, "1.5", ".", "1.5"},
        {"separator with Digits 0", 0, 0, "12", ".", "12"},
        {"third decimal with Digits 2", 0, 2, "1.25", "3", "1.25"},
        {"minus not at the start", -10, 2, "5", "-", "5"},
        {"second minus", -10, 2, "-5", "-", "-5"},
        {"digits and one separator", 0, 2, "", "12.5", "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit_->SetMin(c.min);
        edit_->SetDigits(c.digits);
        EXPECT_EQ(typeInto(c.text, c.keys), c.expected);
    }
}

TEST_F(FlEditTest, LoneMinusAndSeparatorBecomeNumbers)
{
    edit_->SetMin(-100);
    // The minus is completed to "-0" with the zero selected, so a digit typed next takes its
    // place.
    EXPECT_EQ(typeInto("", "-"), "-0");
    EXPECT_EQ(edit_->selectedText(), "0");
    EXPECT_EQ(edit_->selectionStart(), 1);
    // Likewise "0.0", with the zero at index 2 selected.
    EXPECT_EQ(typeInto("", "."), "0.0");
    EXPECT_EQ(edit_->selectedText(), "0");
    EXPECT_EQ(edit_->selectionStart(), 2);
    edit_->selectAll();
    QTest::keyClicks(edit_, "7");
    EXPECT_EQ(edit_->text(), "7") << "a key replaces the selection";
}

TEST_F(FlEditTest, LeavingWithABadTextRestoresTheEntryValueAndKeepsTheFocus)
{
    edit_->SetMax(100);
    edit_->SetErrorMessage("Enter a number from 0 to 100");
    edit_->SetValue(42);
    // The field has had the focus since setup. It has to lose and regain it for 42 to become the
    // entry value.
    other_->setFocus();
    edit_->setFocus();
    edit_->setText("abc");
    other_->setFocus();
    EXPECT_EQ(edit_->text(), "42");
    EXPECT_EQ(ui_.messageTexts(), QStringList({"Enter a number from 0 to 100"}));
    // The focus comes back with a delay, after the event that took it away, so the test has to
    // wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit_->hasFocus(); }, 60000));
    edit_->setText("150");
    other_->setFocus();
    EXPECT_EQ(edit_->text(), "42") << "out of range";
    edit_->setFocus();
    edit_->setText("12.50");
    other_->setFocus();
    EXPECT_EQ(edit_->text(), "12.5") << "rewritten in the display format";
    EXPECT_EQ(edit_->Value(), 12.5L);
}

TEST_F(FlEditTest, EscapeRestoresTheEntryValue)
{
    edit_->SetValue(3);
    other_->setFocus();
    edit_->setFocus();
    // Makes the text "35", which Escape then discards.
    typeInto("3", "5");
    QTest::keyClick(edit_, Qt::Key_Escape);
    EXPECT_EQ(edit_->text(), "3");
    EXPECT_EQ(edit_->selectedText(), "3");
}

TEST_F(FlEditTest, ValueReadsAndSetsThroughTheRange)
{
    edit_->SetMin(-5);
    edit_->SetMax(10);
    struct Case {
        QString text;
        // Unfinished input reads as 0, but text that is no number reads as Min; numbers outside -5
        // to 10 read as the nearer limit.
        long double value;
    } reads[] = {{"", 0}, {"-", 0}, {".", 0}, {"x", -5}, {"20", 10}, {"-7", -5}, {"2.5", 2.5L}};
    for (const auto& c : reads) {
        SCOPED_TRACE(c.text.toStdString());
        edit_->setText(c.text);
        EXPECT_EQ(edit_->Value(), c.value);
    }
    EXPECT_TRUE(ui_.messages.empty()) << "reading never shows the message";
    edit_->SetErrorMessage("Out of range");
    // Unlike reading, setting a value out of range shows the message, and the field then takes the
    // nearer limit.
    edit_->SetValue(11);
    EXPECT_EQ(edit_->text(), "10");
    edit_->SetValue(-1.7e308L);
    EXPECT_EQ(edit_->text(), "-5");
    EXPECT_EQ(ui_.messageTexts(), QStringList({"Out of range", "Out of range"}));
    // The number of decimals is capped at 18.
    edit_->SetDigits(40);
    EXPECT_EQ(edit_->Digits(), 18);
}

TEST_F(FlEditTest, MinAboveMaxIsRefusedWithItsMessage)
{
    edit_->SetMax(50);
    // 60 exceeds Max, so Min becomes 50 rather than staying at 0. Max then cannot go below 50,
    // which leaves 50 as the one possible value.
    edit_->SetMin(60);
    EXPECT_EQ(edit_->Min(), 50);
    edit_->SetMax(10);
    EXPECT_EQ(edit_->Max(), 50);
    EXPECT_EQ(ui_.messageTexts(), QStringList({"Min-Value has to be less than or equal to Max-Value !",
                                               "Max-Value has to be greater than or equal to Min-Value !"}));
    EXPECT_EQ(edit_->text(), "50") << "the value follows the new range";
}

} // namespace
