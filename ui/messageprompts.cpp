/*
 * Shows each prompt as an application-modal QMessageBox through one helper, which sets the default
 * and Escape buttons, runs the box and logs its title, text and answer. The title comes from a
 * function-local static set through setPromptTitle; the two hint boxes use the hint title instead.
 * Each question returns true only for its affirmative button.
 */
#include "messageprompts.h"

#include "keytutortexts.h"
#include "uilog.h"

#include <QMessageBox>

namespace {

// A function-local static, created on first use and shared by every MessagePrompts; it stays empty
// until setPromptTitle is called.
QString &storedTitle()
{
    static QString title;
    return title;
}

// exec() blocks until the box is answered; its int result is cast back to a StandardButton.
// Escape, like closing the box, gives onEscape.
QMessageBox::StandardButton ask(QWidget *owner, QMessageBox::Icon icon, const QString &title, const QString &text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton byDefault,
                                QMessageBox::StandardButton onEscape)
{
    QMessageBox box(icon, title, text, buttons, owner);
    box.setDefaultButton(byDefault);
    box.setEscapeButton(onEscape);
    box.setWindowModality(Qt::ApplicationModal);
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    qCDebug(lcUi).noquote() << "message box" << title << "|" << text << "| answered" << answer;
    return answer;
}

} // namespace

QString promptTitle()
{
    return storedTitle();
}

void setPromptTitle(const QString &title)
{
    storedTitle() = title;
}

MessagePrompts::MessagePrompts(QWidget *parent)
    : m_parent(parent)
{
}

QWidget *MessagePrompts::owner() const
{
    // QPointer turns null if the parent is deleted, so a box never gets a deleted owner; a hidden
    // parent also gives none, and the box is centred on the screen.
    return m_parent && m_parent->isVisible() ? m_parent.data() : nullptr;
}

void MessagePrompts::information(const QString &text)
{
    ask(owner(), QMessageBox::Information, promptTitle(), text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessagePrompts::question(const QString &text, Icon icon)
{
    const auto shown = icon == Icon::Question ? QMessageBox::Question : QMessageBox::Information;
    return ask(owner(), shown, promptTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
               QMessageBox::No)
        == QMessageBox::Yes;
}

bool MessagePrompts::retryLink(const QString &text)
{
    return ask(owner(), QMessageBox::Question, promptTitle(), text, QMessageBox::Cancel | QMessageBox::Retry,
               QMessageBox::Retry, QMessageBox::Cancel)
        == QMessageBox::Retry;
}

bool MessagePrompts::hintRetryCancel(const QString &text)
{
    return ask(owner(), QMessageBox::NoIcon, keytutortext::hintTitle(), text, QMessageBox::Retry | QMessageBox::Cancel,
               QMessageBox::Retry, QMessageBox::Cancel)
        == QMessageBox::Retry;
}

bool MessagePrompts::hintOkCancel(const QString &text)
{
    return ask(owner(), QMessageBox::NoIcon, keytutortext::hintTitle(), text, QMessageBox::Ok | QMessageBox::Cancel,
               QMessageBox::Ok, QMessageBox::Cancel)
        == QMessageBox::Ok;
}

void MessagePrompts::errorReport(const QString &text)
{
    ask(owner(), QMessageBox::Critical, promptTitle(), text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessagePrompts::warningQuestion(const QString &text)
{
    // Unlike question, the default button here is No, so pressing Enter declines.
    return ask(owner(), QMessageBox::Warning, promptTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
               QMessageBox::No)
        == QMessageBox::Yes;
}
