#include "MMain.h"

#include "Environment.h"
#include "ErrorLog.h"
#include "Prompts.h"
#include "Settings.h"
#include "TextHelpers.h"
#include "platform/AppInfo.h"
#include "platform/InstanceGuard.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace brindle::MMain {

namespace {

// The password never reaches the log: every PASSWORD value is masked, and
// so is one in a server address ("postgresql://clerk:secret@host/db").
QString maskPassword(const QString& commandLine)
{
    static const QRegularExpression password(QStringLiteral("(PASSWORD.)[^<]+"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression inAddress(
        QStringLiteral("(postgres(?:ql)?://[^:/@<]*:)[^@<]*@"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = commandLine;
    return masked.replace(password, QStringLiteral("\\1****"))
        .replace(inAddress, QStringLiteral("\\1****@"));
}

void refuseSecondInstance(ProgramContext& context, RunSettings& settings)
{
    context.WriteLog(QStringLiteral("Warning: Attempting to run Brindle twice."));
    context.prompts().messageBox(
        QStringLiteral("The Brindle application is already running.           "),
        Prompts::Buttons::Ok, Prompts::Icon::Exclamation, QStringLiteral("VEXO Brindle"), true);
    if (!context.instanceGuard().askPreviousToRaise()) {
        context.logError(QStringLiteral("MMain.Main"), 5,
                         QStringLiteral("Invalid procedure call or argument"));
    }
    settings.gbExiting = true;
    ExitApplication(context, settings);
}

} // namespace

bool InitialiseCommonControls()
{
    return true; // nothing to register on this platform
}

bool FileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool CheckApplicationFiles()
{
    return FileExists(appFolders().library + QLatin1Char('/') + companionFileName());
}

FirstScreen Main(ProgramContext& context, RunSettings& settings, const QString& commandLine)
{
    FirstScreen screen = FirstScreen::None;
    InitialiseCommonControls();
    settings.gbCategoryWarningShown = false;
    settings.gbExiting = false;
    bool bContinue = true;
    try {
        context.WriteLog(context.logTimeStamp() +
                         QStringLiteral(" VEXOBrindle.MMain.Main CommandLine: ") +
                         maskPassword(commandLine));
        settings.gobjOptions.emplace();
        bContinue = settings.gobjOptions->Analyse(commandLine);
        // Every start of the wizard takes the lock, also one that only shows
        // the information screen, so a start with a company file beside it
        // is refused.
        const bool previous = bContinue && context.previousInstanceTest() &&
                              context.instanceGuard().previousInstance();
        if (bContinue && trimBlanks(settings.gobjOptions->Database()).isEmpty()) {
            screen = FirstScreen::Information;
            settings.gbExiting = true;
            bContinue = false;
        }
        if (bContinue) {
            UpdateRegValue(context, HKEY_LOCAL_MACHINE, brindleKey(), QStringLiteral("AppPath"),
                           appFolders().executable + QLatin1Char('/') + appExeName());
        }
        if (bContinue && previous) {
            refuseSecondInstance(context, settings);
            return FirstScreen::None;
        }
        if (bContinue) {
            LoadGlobalSettings(context, settings);
            screen = FirstScreen::ChooseAction;
        }
    } catch (const std::exception& error) {
        context.logError(QStringLiteral("MMain.Main"), error);
        bContinue = false;
        if (screen != FirstScreen::Information) {
            screen = FirstScreen::None;
        }
    }
    if (!bContinue) {
        ExitApplication(context, settings);
    }
    return screen;
}

bool ExitApplication(ProgramContext& context, RunSettings& settings, StoredSettings stored)
{
    const bool unloadForms = !settings.gbExiting;
    if (unloadForms) {
        settings.gbExiting = true;
        if (stored == StoredSettings::WriteBack) {
            SaveRegistrySettings(context, settings);
        }
    }
    settings.gobjOptions.reset();
    return unloadForms;
}

QString companionFileName()
{
    return QLatin1String(cardLibraryFileName);
}

} // namespace brindle::MMain
