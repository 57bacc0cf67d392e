// The font configuration that the application reads while it opens the display is the user's:
// the one the environment names, in force for the program's fonts as if Qt had read it.

#include "application/application.h"

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

// A configuration of the user's own: the machine's, and a name of a face that only it knows,
// given a face other than the one that an unknown name falls back to.
const char UserConfiguration[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <alias binding="same">
    <family>Tabli Probe Face</family>
    <prefer><family>DejaVu Serif</family></prefer>
  </alias>
</fontconfig>
)";

const char ProbeFace[] = "Tabli Probe Face";

// The family the current configuration gives for a family name, as a program asking
// fontconfig directly gets it.
QString configuredFamily(const char *family)
{
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcNameParse(reinterpret_cast<const FcChar8 *>(family)), FcPatternDestroy);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(nullptr, pattern.get(), &result),
                                                                        FcPatternDestroy);
    FcChar8 *name = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &name) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(name));
}

} // namespace

class FontConfigurationTest : public QObject
{
    Q_OBJECT

private slots:
    void theConfigurationInForceIsTheOneTheEnvironmentNames()
    {
        QCOMPARE(configuredFamily(ProbeFace), QStringLiteral("DejaVu Serif"));
    }

    void qtsFontsFollowIt()
    {
        QFont font(QString::fromLatin1(ProbeFace));
        font.setPixelSize(13);
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Serif"));
    }
};

int main(int argc, char **argv)
{
    // The user's configuration is named before the program starts, as a desktop session names it.
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    if (!directory.isValid() || !file.open(QIODevice::WriteOnly) || file.write(UserConfiguration) < 0)
        qFatal("cannot write the font configuration for the test");
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(path));

    Application app(argv[0]);
    FontConfigurationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "fontconfiguration_test.moc"
