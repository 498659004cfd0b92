// The dialog library in a host program that lives outside the suite: the library finds the
// installation and the suite's programs beside itself, not beside the host.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString buildTree = VKX_TEST_BINARY_DIR;

TEST(VkxformsHostTest, AHostOutsideTheSuiteGuessesFormatsAndRunsTheEngine)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_FALSE(outside.path().startsWith(buildTree)) << "the host must live outside the build tree";
    const QString host = outside.filePath("host");
    ASSERT_TRUE(QFile::copy(buildTree + "/tests/bin/vkxforms_host", host));
    const QString plan = outside.filePath("plan.sqd");
    ASSERT_TRUE(QFile::copy(VKX_TEST_SOURCE_DIR "/../plugins/sicad/tests/fixtures/lines.sqd", plan));
    const QString mapping = outside.filePath("plan.vkx");

    // Neither $VKX_HOME nor a PATH that leads to the suite.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("VKX_HOME");
    environment.insert("PATH", "/usr/bin:/bin");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("VKX_REGISTRY_DIR", outside.filePath("registry"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(outside.path());
    run.start(host, {"--generate", "SICAD Sequential Data", mapping, buildTree + "/lib/libvkxforms.so", plan});
    ASSERT_TRUE(run.waitForFinished(120000));
    const QString output = QString::fromUtf8(run.readAllStandardOutput());
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_TRUE(output.contains("GuessFormat 1 SICAD\n")) << "the format list: " << output.toStdString();
    EXPECT_TRUE(output.contains("GenerateDialog 1 " + mapping + "\n")) << "the engine: " << output.toStdString();
    EXPECT_GT(QFileInfo(mapping).size(), 0);
    // The watcher that reaps the engine the generation started may still be ending, on a loaded
    // machine well after the host unloaded the library: its code stays mapped.
    EXPECT_TRUE(output.contains("library mapped after unloading yes\n")) << output.toStdString();
}

} // namespace
