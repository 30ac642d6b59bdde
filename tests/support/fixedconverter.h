#pragma once

#include "codeconverter.h"

#include <QByteArray>
#include <QList>

// Converting gives `text` whatever the pulse body; the bodies asked about
// are kept in order.
class FixedConverter : public CodeConverter
{
public:
    explicit FixedConverter(QByteArray text = {})
        : text(std::move(text))
    {
    }

    QByteArray text;
    QList<QByteArray> asked;
    int calls() const { return int(asked.size()); }

    QByteArray ConvertCode(QByteArrayView body) override
    {
        asked << body.toByteArray();
        return text;
    }
};
