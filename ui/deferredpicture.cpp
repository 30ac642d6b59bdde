/*
 * A small event filter on the label sets its picture on the label's first paint, then removes
 * itself and deletes itself.
 */
#include "deferredpicture.h"

#include "keypicturesets.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

namespace {

class DeferredPicture : public QObject
{
public:
    // Parented to the label, so it is destroyed with the label even if the label is never painted.
    DeferredPicture(QLabel *label, const QString &resource)
        : QObject(label)
        , m_resource(resource)
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // Set before the label paints, so this very paint shows it.
            watched->removeEventFilter(this);
            auto *label = static_cast<QLabel *>(watched);
            label->setPixmap(designPicture(m_resource, label->devicePixelRatio()));
            // Uses deleteLater rather than delete, because this object is still inside its own
            // eventFilter call.
            deleteLater();
        }
        return false;
    }

private:
    QString m_resource;
};

} // namespace

void setPictureWhenPainted(QLabel *label, const QString &resource)
{
    new DeferredPicture(label, resource);
}
