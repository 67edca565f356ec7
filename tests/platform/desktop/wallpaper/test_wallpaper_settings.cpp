// The GNOME desktop's wallpaper as gsettings itself keeps it: the keyfile store (no session
// bus, no dconf) in a configuration folder of the test. The key must name the very file,
// also when its folder holds characters that mean something to gsettings or to URIs.
#include "platform/desktop/Wallpaper.h"
#include "tests/support/Tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Sets an environment variable for the test's life.
class EnvVar {
public:
    EnvVar(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvVar()
    {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// A string value as `gsettings get` prints it ('...' or "..." with backslash escapes).
QString unquoted(QByteArray printed)
{
    printed = printed.trimmed();
    if (printed.size() < 2 || (printed.front() != '\'' && printed.front() != '"') || printed.back() != printed.front())
        return QString::fromUtf8(printed);
    QByteArray out;
    for (qsizetype i = 1; i + 1 < printed.size(); ++i) {
        if (printed[i] == '\\' && i + 2 < printed.size()) ++i;
        out += printed[i];
    }
    return QString::fromUtf8(out);
}

QString gsettingsGet(const QString& gsettings, const char* schema, const char* key)
{
    const testing_support::ToolRun r = testing_support::runTool(
        gsettings, {QStringLiteral("get"), QString::fromLatin1(schema), QString::fromLatin1(key)});
    return r.ok() ? unquoted(r.out) : QString::fromStdString("<gsettings: " + r.why() + ">");
}

} // namespace

TEST(WallpaperSettings, TheGnomeKeysNameTheFile)
{
    const QString gsettings = testing_support::requireTool(QStringLiteral("gsettings"));
    if (gsettings.isEmpty()) return;
    QTemporaryDir config, pictures;
    ASSERT_TRUE(config.isValid() && pictures.isValid());
    EnvVar backend("GSETTINGS_BACKEND", "keyfile");
    EnvVar home("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    EnvVar desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    const char* const folders[] = {"plain", "it's a [test] 100% \"dir\" \\ ü"};
    for (const char* name : folders) {
        SCOPED_TRACE(name);
        const QString folder = pictures.filePath(QString::fromUtf8(name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/Grabbo!_Welpaper.bmp");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM");
        f.close();
        ASSERT_TRUE(desktop::SetDeskWallpaper(file));
        for (const char* key : {"picture-uri", "picture-uri-dark"}) {
            const QString uri = gsettingsGet(gsettings, "org.gnome.desktop.background", key);
            EXPECT_TRUE(uri.startsWith(QLatin1String("file:///"))) << key << ": " << uri.toStdString();
            EXPECT_EQ(QUrl(uri).toLocalFile(), file) << key;
        }
    }
    // The settings went to the test's store, nowhere else.
    EXPECT_TRUE(QFile::exists(config.filePath(QStringLiteral("glib-2.0/settings/keyfile"))));
}
