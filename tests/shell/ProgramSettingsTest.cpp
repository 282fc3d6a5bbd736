// The program's settings are opened only after the settings files were looked at, whoever
// opens them first: a named pipe under the user's settings file would otherwise hold the
// first setting read for good. This session's settings then go to a folder of its own, the
// pipe stays a pipe, and the reason is kept for the program to say.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSettings>
#include <cstdlib>
#include <filesystem>

#include "fixtures/NotRegularFiles.h"
#include "fixtures/TempFolder.h"
#include "shell/ProgramSettings.h"

using namespace nodra;
namespace fs = std::filesystem;

TEST(ProgramSettings, APipeUnderTheSettingsFileHoldsNoSetting) {
    // The user's settings folder of this process, before anything reads settings.
    nodra::testing::TempFolder config;
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", config.str().c_str(), 1), 0);
    fs::create_directory(config.path() / "QUIMBO");
    const std::string pipe = config / "QUIMBO/NODRA.conf";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);

    nodra::testing::PipeWatch watch(pipe, 3);
    {
        const std::unique_ptr<QSettings> settings = OpenProgramSettings();
        EXPECT_EQ(settings->value(QStringLiteral("RecentFiles/Num"), 0).toInt(), 0);
        settings->setValue(QStringLiteral("RecentFiles/Num"), 1);
        settings->sync();
        const std::unique_ptr<QSettings> again = OpenApplicationSettings();
        again->value(QStringLiteral("CadViewer/Use SHX"));
    }
    watch.finish();
    EXPECT_FALSE(watch.waitedOn()) << "a setting waited on the pipe";
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
    EXPECT_EQ(SettingsFilesRefusal(), pipe + " is not a regular file (a named pipe); the settings of this session are not kept.");
}
