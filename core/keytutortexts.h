#pragma once

#include <QSize>
#include <QString>

// Every text keytutor shows in its main window: the message boxes of start-up,
// the link monitor, learning, deleting and updating, the status line, the
// captions, and the names and states assistive tools read. Kept apart from
// the widgets, since the device, learning and deleting units give them too.
namespace keytutortext {

// Where the version messages send the user for a newer program or firmware.
inline constexpr char kDownloadAddress[] = "https://keytutor.org/download";

// The application title (the main window's task-bar entry) and the version
// caption.
inline QString applicationTitle() { return QStringLiteral("HLV-718"); }
inline QString softwareVersion() { return QStringLiteral("V 2.2"); }
// The title of the link monitor's two prompts.
inline QString hintTitle() { return QStringLiteral("HINT"); }

// Start-up
inline QString noUrc() { return QStringLiteral("No URC is found, please check USB Connection!"); }
inline QString unsupportedVersion()
{
    return QStringLiteral("This version of learning software does not support learning operation of this "
                          "kind of RC. Please download the latest version of learning software from %1!")
        .arg(QLatin1StringView(kDownloadAddress));
}
inline QString oldFirmware()
{
    return QStringLiteral("Low version of RC firmware program! Please download the latest version from %1!")
        .arg(QLatin1StringView(kDownloadAddress));
}
inline QString mapAddressBeyondRange(const QString &address)
{
    return QStringLiteral("The memory map of the URC is invalid: address %1 lies beyond FFFF.").arg(address);
}
inline QString loadPictureFailed() { return QStringLiteral("load picture failly"); }
inline QString screenResolution(QSize size)
{
    return QStringLiteral("Current differentiate rate of your display is") + QString::number(size.width())
        + QLatin1Char('*') + QString::number(size.height()) + QStringLiteral("\r\n")
        + QStringLiteral("To run this software, please change it to  1024*768");
}

// The link monitor
inline QString usbConnected() { return QStringLiteral(" Connected"); }
inline QString usbDisconnected() { return QStringLiteral(" Disconnected"); }
inline QString closeSoftware() { return QStringLiteral("Do you close software?"); }

// Closing and updating
inline QString learningClose()
{
    return QStringLiteral("It is learning now! Please stop learning first if you want to quit operational system！");
}
inline QString learningUpdate()
{
    return QStringLiteral("It is learning now! Please quit learning mode before updating！");
}
inline QString deletingUpdate()
{
    return QStringLiteral("It is deleting now! Please quit deleting mode before updating");
}
inline QString noUpdate() { return QStringLiteral("Your software do not need to update"); }

// Learning
inline QString deletingNowStartLearning()
{
    return QStringLiteral("It is deleting now! Please stop deleting first if you want to stop to learn！");
}
inline QString startFirst() { return QStringLiteral("Please click on Start to learn first!"); }
// After the pending key's path.
inline QString keyBusy()
{
    return QStringLiteral("button")
        + QStringLiteral("is learning now! Click on Stop learning to stop learning operation!");
}
// After the key's path.
inline QString learnAgain() { return QStringLiteral("button has learnt, do you need to learn again?"); }
inline QString chooseKeyToLearn() { return QStringLiteral("click one button needs to learn left."); }
inline QString pressOriginal() { return QStringLiteral("press a button to be learnt on original RC"); }
// After the key's path.
inline QString storing() { return QStringLiteral("is learning now！"); }
inline QString received() { return QStringLiteral("RC code is received!"); }
// Before the key's path.
inline QString stored() { return QStringLiteral("RC code has been stored in Button"); }
inline QString chooseKeyAgain() { return QStringLiteral("choose one button needs to learn again!"); }
inline QString learnFailed() { return QStringLiteral("RC code is learned failly!"); }
inline QString memoryFull()
{
    return QStringLiteral("The memory of the URC for learned codes is full! Please delete learned codes first.");
}
inline QString writeFailed()
{
    return QStringLiteral("RC code is learned failly! The URC did not take the code, please check USB Connection!");
}

// Deleting
inline QString learningNowDelete()
{
    return QStringLiteral("It is learning now! Please click on Stop learning for other operations!");
}
inline QString learningNowDeleteAll()
{
    return QStringLiteral("It is learning now! Please click on Stop Learning for other operations!");
}
inline QString deletingModeOn()
{
    return QStringLiteral("It is on deleting mode! Please click on Stop Deleting first for other operations!");
}
inline QString chooseKeyToDelete()
{
    return QStringLiteral("Please click a button needs to delete on the URC panel left");
}
inline QString sureDeleteOne() { return QStringLiteral("Sure to delete the learned code of this button?"); }
inline QString sureDeleteAll() { return QStringLiteral("Sure to clear all the learned codes of the buttons?"); }
inline QString notLearned() { return QStringLiteral("This button is never done for learning before!"); }
inline QString deleted() { return QStringLiteral("Deleting is finished!"); }
inline QString deleteFailed() { return QStringLiteral("Deleting is failure!"); }
inline QString cleared() { return QStringLiteral("Clearing is finished!"); }
inline QString clearFailed()
{
    return QStringLiteral("Clearing is failure! Some learned codes could not be deleted, please check USB Connection!");
}
inline QString nothingToClear() { return QStringLiteral("No code can be deleted！"); }

// What assistive tools read: the command buttons' names and the keys' states
inline QString startButtonName(bool learning)
{
    return learning ? QStringLiteral("Stop learning") : QStringLiteral("Start to learn");
}
inline QString deleteButtonName(bool deleting)
{
    return deleting ? QStringLiteral("Stop deleting") : QStringLiteral("Delete");
}
inline QString deleteAllButtonName() { return QStringLiteral("Delete all"); }
inline QString exitButtonName() { return QStringLiteral("EXIT"); }
inline QString updateButtonName() { return QStringLiteral("UPDATE"); }
inline QString keyLearned() { return QStringLiteral("learned code"); }
inline QString keyAssigned() { return QStringLiteral("code from the maker"); }
inline QString keyEmpty() { return QStringLiteral("no code"); }

// Why the background menu's items and the windows that read the remote are off
inline QString notWhileLearning() { return QStringLiteral("Not while learning is on: click Stop learning first."); }
inline QString notWhileDeleting() { return QStringLiteral("Not while deleting is on: leave deleting first."); }
inline QString notWhileCapturing()
{
    return QStringLiteral("Not read while a key waits for a signal: the remote is read again once it is learned.");
}

// A key's shell request
inline QString cannotChangeFolder(const QString &folder)
{
    return QStringLiteral("Cannot change the current folder to %1").arg(folder);
}

} // namespace keytutortext
