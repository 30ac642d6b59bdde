#pragma once

#include <QWidget>

#include <vector>

// The last signal a source remote sent, as a timing plot: the carrier on
// high, off low, the whole signal across the width.
class SignalPlot : public QWidget
{
    Q_OBJECT

public:
    explicit SignalPlot(QWidget *parent = nullptr);

    void setSignal(const std::vector<int> &durationsUs);
    const std::vector<int> &durations() const { return m_durations; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<int> m_durations;
};
