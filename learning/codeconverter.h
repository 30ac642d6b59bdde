#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Turns the body of a pulse text into a converted text "id::A:B:::data";
// empty when it cannot.
class CodeConverter
{
public:
    virtual ~CodeConverter();
    virtual QByteArray ConvertCode(QByteArrayView pulseBody) = 0;
};

// The conversion library libirshape and its C function
//   const char *ConvertCode(const char *text, int mode)
// called with mode 2. The library is looked for each time a conversion is
// asked for, at the given places in order (a place is what QLibrary takes:
// a path or a bare name without prefix and suffix); the first one that
// loads and has ConvertCode is used and stays loaded. A library without the
// function is unloaded again. No library: an empty converted text.
class IrshapeConverter : public CodeConverter
{
public:
    static constexpr int kPulseBodyMode = 2;

    explicit IrshapeConverter(QStringList places = defaultPlaces());

    // Next to the program first, then the system's library search.
    static QStringList defaultPlaces();

    QByteArray ConvertCode(QByteArrayView pulseBody) override;

    // The file the last conversion used; empty when it found no library.
    QString lastLibrary() const { return m_lastLibrary; }

private:
    QStringList m_places;
    QString m_lastLibrary;
};
