/*
 * Implements the sharing dialogs with the standard Qt file choosers, an item picker and message
 * boxes, each modal over the given parent.
 */
#include "sharingdialogs.h"

#include "keytutortexts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

WidgetSharingDialogs::WidgetSharingDialogs(QWidget *parent)
    : m_parent(parent)
{
}

QString WidgetSharingDialogs::openFile(const QString &title, const QString &filters)
{
    return QFileDialog::getOpenFileName(m_parent, title, QString(), filters);
}

QString WidgetSharingDialogs::saveFile(const QString &title, const QString &filters, QString *chosenFilter)
{
    return QFileDialog::getSaveFileName(m_parent, title, QString(), filters, chosenFilter);
}

int WidgetSharingDialogs::chooseSignal(const QString &title, const QStringList &names)
{
    bool ok = false;
    const QString name = QInputDialog::getItem(m_parent, title, keytutortext::signalChoice(), names, 0, false, &ok);
    // Gives the index of the chosen name, the first match when names repeat, or -1 when the picker
    // was cancelled.
    return ok ? int(names.indexOf(name)) : -1;
}

bool WidgetSharingDialogs::confirm(const QString &title, const QString &text, const QStringList &changes)
{
    // The changes sit in the expandable details, and Cancel is the default so pressing Enter alone
    // does not go ahead.
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    box.setDetailedText(changes.join(QLatin1Char('\n')));
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

void WidgetSharingDialogs::outcome(const QString &title, const QString &text, const QStringList &details)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Close, m_parent);
    // Details are set only when there are some, so an outcome without them shows no empty details
    // section.
    if (!details.isEmpty())
        box.setDetailedText(details.join(QLatin1Char('\n')));
    box.exec();
}
