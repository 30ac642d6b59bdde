#include "mainkeytutor.h"

#include "deferredpicture.h"
#include "designart.h"
#include "designcontrols.h"
#include "displaymode.h"
#include "ibtn.h"
#include "keypadlayout.h"
#include "keypadnavigation.h"
#include "keytutortexts.h"
#include "messageprompts.h"
#include "prompts.h"
#include "scaledlayout.h"
#include "sharingflow.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWindow>

namespace {

const QColor kBackground(53, 124, 168);

} // namespace

using namespace designcontrols;

Tmainkeytutor::Tmainkeytutor(DeviceLink &link, QWidget *parent)
    : Tmainkeytutor(link, Environment(), parent)
{
}

Tmainkeytutor::Tmainkeytutor(DeviceLink &link, Environment environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
{
    m_prompts = m_environment.prompts;
    if (!m_prompts) {
        m_ownPrompts = std::make_unique<MessagePrompts>(this);
        m_prompts = m_ownPrompts.get();
    }
    m_display = m_environment.display;
    if (!m_display) {
        m_ownDisplay = createDisplayMode();
        m_display = m_ownDisplay.get();
    }
    m_session = std::make_unique<RemoteSession>(link, *m_prompts, m_environment.converter,
                                                m_environment.captureTimeLimit);
    m_sharing = std::make_unique<SharingFlow>(*m_session, m_environment.sharing, this,
                                              [this] { repaintKeysFromTables(); });

    buildLayout();
    connect(m_session.get(), &RemoteSession::usbStateChanged, lab_usbstate, &QLabel::setText);
    connect(m_session.get(), &RemoteSession::keypadLockChanged, this, [this](bool locked) {
        m_look->lockKeypad(locked);
        refreshInspection();
    });
    connect(m_session.get(), &RemoteSession::linkMonitorEnded, this, &Tmainkeytutor::LinkMonitorEnded);
    connect(m_session.get(), &RemoteSession::captureEnded, this, &Tmainkeytutor::CaptureFinished);
    connect(m_session.get(), &RemoteSession::remoteChangedUnderneath, this, &Tmainkeytutor::remoteChangedUnderneath);
    FormCreate();
}

Tmainkeytutor::~Tmainkeytutor()
{
    m_session->joinWorkers();
}

void Tmainkeytutor::buildLayout()
{
    setObjectName(QStringLiteral("mainkeytutor"));
    setWindowRole(objectName());
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(kClientSize);
    setFont(windowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    // Later controls lie above earlier ones; the keypad box and the
    // animation player come last, above every picture and label.
    Image1 = picture(this, "Image1", {0, 0, 1028, 737}, false, DesignArt::kBackground);
    lab_ykqtype = infoLabel(this, "lab_ykqtype", {658, 118, 225, 15});
    lab_softver = infoLabel(this, "lab_softver", {657, 152, 225, 17});
    lab_gjbb = infoLabel(this, "lab_gjbb", {658, 188, 221, 17});
    lab_usbstate = infoLabel(this, "lab_usbstate", {657, 226, 228, 15});
    Imagehint = picture(this, "Imagehint", {472, 275, 413, 86}, true);

    runstate_lab = textLabel(this, "runstate_lab", {467, 375, 422, 22});
    runstate_lab->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    runstate_lab->setFont(statusFont());

    // The mode pictures take turns in one place: each is decoded when it is
    // first shown.
    Image4 = picture(this, "Image4", {472, 411, 410, 168}, false);
    Image5 = picture(this, "Image5", {472, 410, 412, 169}, false);
    Image7 = picture(this, "Image7", {473, 413, 412, 167}, false);
    Image8 = picture(this, "Image8", {471, 409, 411, 171}, false);
    setPictureWhenPainted(Image4, DesignArt::kImage4);
    setPictureWhenPainted(Image5, DesignArt::kImage5);
    setPictureWhenPainted(Image7, DesignArt::kImage7);
    setPictureWhenPainted(Image8, DesignArt::kImage8);

    beginstudyibtn = commandButton(this, "beginstudyibtn", {432, 636, 137, 37}, DesignArt::kStartButton);
    beginstudyibtn->setDisablePic(designPicture(DesignArt::kStartButtonDisablePic, devicePixelRatio()));
    beginstudyibtn->setAccessibleName(keytutortext::startButtonName(false));
    delstudykey = commandButton(this, "delstudykey", {609, 636, 137, 37});
    delallstudykey = commandButton(this, "delallstudykey", {787, 636, 137, 37});
    IBtn79 = commandButton(this, "IBtn79", {969, 5, 50, 43}, DesignArt::kExitButton);
    IBtn79->setToolTip(keytutortext::exitButtonName());
    IBtn79->setAccessibleName(keytutortext::exitButtonName());
    updateibtn = commandButton(this, "updateibtn", {969, 49, 50, 44}, DesignArt::kUpdateButton);
    updateibtn->setToolTip(keytutortext::updateButtonName());
    updateibtn->setAccessibleName(keytutortext::updateButtonName());
    delstudykey->setAccessibleName(keytutortext::deleteButtonName(false));
    delallstudykey->setAccessibleName(keytutortext::deleteAllButtonName());

    ykqbox = placed<QScrollArea>(this, "ykqbox", {146, 0, 197, 731});
    // The keys take the focus, not the box around them.
    ykqbox->setFocusPolicy(Qt::NoFocus);
    ykqbox->setFrameShape(QFrame::NoFrame);
    ykqbox->setBackgroundRole(QPalette::Base);
    buildKeypad();

    donghuaflash2 = placed<QLabel>(this, "donghuaflash2", {473, 277, 409, 84});
    donghuaflash2->hide();

    connect(beginstudyibtn, &IBtn::clicked, this, &Tmainkeytutor::beginstudyibtnClick);
    connect(delstudykey, &IBtn::clicked, this, &Tmainkeytutor::delstudykeyClick);
    connect(delallstudykey, &IBtn::clicked, this, &Tmainkeytutor::delallstudykeyClick);
    connect(IBtn79, &IBtn::clicked, this, &Tmainkeytutor::IBtn79Click);
    connect(updateibtn, &IBtn::clicked, this, &Tmainkeytutor::updateibtnClick);
    connect(beginstudyibtn, &IBtn::mouseMoved, this, &Tmainkeytutor::beginstudyibtnMouseMove);
    connect(updateibtn, &IBtn::mouseMoved, this, &Tmainkeytutor::updateibtnMouseMove);
    connect(delallstudykey, &IBtn::mouseMoved, this, &Tmainkeytutor::delallstudykeyMouseMove);
    connect(IBtn79, &IBtn::mouseMoved, this, &Tmainkeytutor::IBtn79MouseMove);

    m_look = std::make_unique<LookRules>(LookRules::Controls{Image4, Image5, Image7, Image8, Imagehint, donghuaflash2,
                                                             beginstudyibtn, delstudykey, delallstudykey, ykqbox},
                                         m_panels);

    m_layout = new ScaledLayout(this, kClientSize);
    m_layout->rememberDesign({this, m_pad});
    m_layout->fillExactly(ykqbox, m_pad, z);
    m_layout->fitToScreen();
    // The window holds the focus until Tab moves it onto a control, so no
    // focus frame shows before the keyboard is used.
    setFocus();
}

LayoutScale Tmainkeytutor::layoutScale() const
{
    return m_layout->scale();
}

void Tmainkeytutor::applyLayoutScale(const LayoutScale &scale)
{
    m_layout->apply(scale);
}

void Tmainkeytutor::buildKeypad()
{
    m_pad = new QWidget;
    m_pad->setObjectName(QStringLiteral("keypad"));
    m_pad->setFixedSize(kKeypadSize);
    z = picture(m_pad, "z", {QPoint(0, 0), kKeypadSize}, true, DesignArt::kKeypadBody);

    // Every key's click handler passes on the key that was clicked, so the
    // keys that share a handler in the design (IBtn43 with IBtn27; IBtn49,
    // IBtn53 and IBtn57 with IBtn35) act like all the others. A key's own
    // picture comes with the picture sets (showKeyLayoutPictures).
    QList<QRect> places;
    for (const KeypadKey &entry : keypadKeys())
        places << entry.place;
    auto *navigation = new KeypadNavigation(places, this);
    for (const KeypadKey &entry : keypadKeys()) {
        auto *key = placed<IBtn>(m_pad, entry.control, entry.place);
        key->setPath(entry.pathText());
        key->setCode(entry.codeText());
        key->setAccessibleName(entry.pathText());
        navigation->addKey(key);
        connect(key, &IBtn::clicked, this, [this, key] { HandleKeyClick(key); });
        // Only the left button clicks; the right one's release shows the key's details.
        connect(key, &IBtn::mouseUp, this, [this, key](Qt::MouseButton button) {
            if (button == Qt::RightButton)
                openKeyDetails(key);
        });
        m_keys.append(key);
    }
    ykqbox->setWidget(m_pad);
}

IBtn *Tmainkeytutor::keyByCode(const QString &code) const
{
    for (IBtn *key : m_keys) {
        if (key->code() == code)
            return key;
    }
    return nullptr;
}

// Creation step: the handshake fills the session's tables and the two
// labels; its outcome decides whether the window may open.
void Tmainkeytutor::FormCreate()
{
    // The window's title (its task-bar entry) is the application title;
    // window tools find it by its role, its object name.
    setPromptTitle(keytutortext::applicationTitle());
    setWindowTitle(promptTitle());
    const HandshakeOutcome outcome = m_session->start();
    if (!outcome.gjbbCaption.isEmpty())
        lab_gjbb->setText(outcome.gjbbCaption);
    if (!outcome.ykqtypeCaption.isEmpty())
        lab_ykqtype->setText(outcome.ykqtypeCaption);
    if (!m_session->settledChange().isEmpty())
        prompts().information(keytutortext::changeSettled(m_session->settledChange()));
}

void Tmainkeytutor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void Tmainkeytutor::FormShow()
{
    if (StartupFailed()) {
        requestClose();
        return;
    }
    m_session->startLinkMonitor();
    if (!LoadPictureSets(m_keyPictures, m_panels, m_environment.packFolders, m_environment.movieFile,
                         devicePixelRatio())) {
        prompts().information(keytutortext::loadPictureFailed());
        m_session->setStartupFailed();
        requestClose();
        return;
    }

    showKeyLayoutPictures();
    checkScreenResolution(*m_display, prompts());
    // Whatever the screen now offers, the window fits it.
    m_layout->fitToScreen();
    m_layout->followScreen();
    RefreshKeyPictures();

    const bool anyLearned = !m_session->noneLearnedEndsDeleting();
    m_look->showHint(LookRules::Hint::Idle);
    m_look->showDeleteButtons(anyLearned);
    m_look->showMode(Mode::Idle, anyLearned);
    lab_softver->setText(keytutortext::softwareVersion());
}

// A key's own picture in the window design is its plain look, the same
// picture as its EmptyKeyPictures one: it is taken from the loaded set, so
// that no key picture is decoded twice. The window is not on screen before.
void Tmainkeytutor::showKeyLayoutPictures()
{
    for (IBtn *key : std::as_const(m_keys))
        key->setPicture(m_keyPictures.picture(KeySet::Empty, key->code()));
}

void Tmainkeytutor::RefreshKeyPictures()
{
    QList<IBtn *> buttons = m_keys;
    buttons << beginstudyibtn << delstudykey << delallstudykey << IBtn79 << updateibtn;
    QStringList codes;
    for (const IBtn *button : buttons)
        codes << button->code();

    for (const KeyPictureChange &change : keystatus::RefreshKeyPictures(tables().keyStatusList, codes)) {
        IBtn *button = buttons.at(change.button);
        if (change.disableFirst)
            button->setIsEnable(false);
        const KeySet set = change.look == KeyPictureChange::Look::Learned ? KeySet::Learned : KeySet::Assigned;
        button->setPicture(m_keyPictures.picture(set, button->code()));
    }
    describeKeys();
}

void Tmainkeytutor::describeKeys()
{
    for (IBtn *key : std::as_const(m_keys)) {
        const std::optional<KeyState> state = m_session->keyState(key->code());
        QString description = keytutortext::keyEmpty();
        if (state == KeyState::Learned)
            description = keytutortext::keyLearned();
        else if (state == KeyState::Assigned)
            description = keytutortext::keyAssigned();
        if (key->accessibleDescription() != description)
            key->setAccessibleDescription(description);
    }
}

void Tmainkeytutor::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool Tmainkeytutor::FormCloseQuery()
{
    const QString refused = m_session->closeRefusal();
    if (!refused.isEmpty())
        prompts().information(refused);
    return refused.isEmpty();
}

void Tmainkeytutor::FormClose()
{
    m_look->stopMovie();
    m_session->joinWorkers();
    if (StartupFailed())
        return;
    m_keyPictures.clear();
    m_panels.clear();
    m_session->release();
    if (!m_environment.movieFile.isEmpty() && QFile::exists(m_environment.movieFile))
        QFile::remove(m_environment.movieFile);
}

void Tmainkeytutor::requestClose()
{
    // Not from inside the show event: the window is not on screen yet.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void Tmainkeytutor::LinkMonitorEnded()
{
    if (!Closing())
        close();
    // Closing is refused while learning, and no monitor is left to unlock
    // the keypad: learning can still be stopped, so that EXIT can follow.
    if (!Closing() && LearnMode())
        beginstudyibtn->setEnabled(true);
}

void Tmainkeytutor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The window manager moves the window where it can; by hand otherwise.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void Tmainkeytutor::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragOffset && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void Tmainkeytutor::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}

void Tmainkeytutor::IBtn79Click()
{
    close();
}

void Tmainkeytutor::updateibtnClick()
{
    if (LearnMode())
        prompts().information(keytutortext::learningUpdate());
    else if (DeleteMode())
        prompts().information(keytutortext::deletingUpdate());
    else
        prompts().information(keytutortext::noUpdate());
}

void Tmainkeytutor::beginstudyibtnMouseMove()
{
    beginstudyibtn->setCursor(Qt::PointingHandCursor);
}

void Tmainkeytutor::updateibtnMouseMove()
{
    updateibtn->setCursor(Qt::PointingHandCursor);
}

void Tmainkeytutor::delallstudykeyMouseMove()
{
    delallstudykey->setCursor(Qt::PointingHandCursor);
}

void Tmainkeytutor::IBtn79MouseMove()
{
    IBtn79->setCursor(Qt::PointingHandCursor);
}
