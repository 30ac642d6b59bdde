#pragma once

#include <QString>

// Whether a folder may be taken as one of ours, to write and remove files
// in: `path` and, when it may not, why.
struct FolderCheck
{
    enum class Problem {
        None,
        CannotMake,   // missing and not made: `systemError` says why
        SymbolicLink, // a link, where only a folder of our own will do
        NotAFolder,
        OtherOwner, // another user's
    };
    Problem problem = Problem::None;
    QString path;
    QString systemError;

    bool ok() const { return problem == Problem::None; }
};

// How links are taken: the per-user folder may be a link the user made to a
// folder of theirs elsewhere; the folders we make inside it may not.
enum class FolderLinks { Followed, Refused };

// Makes `path` a folder of ours: created with mode 0700 when missing (its
// parent must exist), and checked to be a folder owned by the user. An
// existing folder keeps its mode: nothing is changed in a folder that is
// refused.
FolderCheck ownFolder(const QString &path, FolderLinks links);

// The program's per-user folder (the application's local data location),
// created mode 0700 when missing, its parents as usual. Empty when it cannot
// be made or is not the user's own folder, with `why` telling which.
QString userFolder(FolderCheck *why = nullptr);

// keytutor's per-user folder, whichever program asks: what keytutor and
// irtool share about a remote (automatic backups, journals of changes) lives
// there, so that each finds what the other left. Checked as userFolder is.
QString sharedFolder(FolderCheck *why = nullptr);

// A file inside the per-user folder; empty when the folder cannot be made.
QString userFile(const QString &name);
