#include "codeconverter.h"

#include "learninglog.h"

#include <QCoreApplication>
#include <QLibrary>

CodeConverter::~CodeConverter() = default;

namespace {

using ConvertCodeFunction = const char *(*)(const char *, int);

// Enough of a converted text for a log line: the id and fields of a protocol
// code, the start of a stored one.
constexpr qsizetype kLoggedConverted = 40;

} // namespace

IrshapeConverter::IrshapeConverter(QStringList places)
    : m_places(std::move(places))
{
}

QStringList IrshapeConverter::defaultPlaces()
{
    // QLibrary's own search does not look where the program lies.
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/irshape"), QStringLiteral("irshape")};
}

QByteArray IrshapeConverter::ConvertCode(QByteArrayView pulseBody)
{
    m_lastLibrary.clear();
    for (const QString &place : std::as_const(m_places)) {
        QLibrary library(place);
        if (!library.load())
            continue;
        const auto convert = reinterpret_cast<ConvertCodeFunction>(library.resolve("ConvertCode"));
        if (!convert) {
            library.unload();
            continue;
        }
        m_lastLibrary = library.fileName();
        // Zero-terminated; the result belongs to the library and is copied
        // before anything else can call it.
        const QByteArray text = pulseBody.toByteArray();
        const char *result = convert(text.constData(), kPulseBodyMode);
        const QByteArray converted = result ? QByteArray(result) : QByteArray();
        qCDebug(lcLearning, "conversion of %lld bytes by %s: '%s', %lld characters", qlonglong(pulseBody.size()),
                qUtf8Printable(m_lastLibrary), converted.left(kLoggedConverted).constData(),
                qlonglong(converted.size()));
        return converted;
    }
    qCWarning(lcLearning, "conversion: no conversion library in %s",
              qUtf8Printable(m_places.join(QLatin1String(", "))));
    return {};
}
