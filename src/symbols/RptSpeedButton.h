#pragma once

#include <QToolButton>

#include <cstdint>

// A speed button that goes on clicking while it is held: the first repeat after
// InitialPause, then every RepeatPause milliseconds while the pointer stays on it.
class TRptSpeedButton : public QToolButton {
    Q_OBJECT

public:
    explicit TRptSpeedButton(QWidget* parent = nullptr);

    bool AutoRepeat() const { return autoRepeat(); }
    void SetAutoRepeat(bool on) { setAutoRepeat(on); }
    std::uint16_t InitialPause() const { return std::uint16_t(autoRepeatDelay()); }
    void SetInitialPause(std::uint16_t ms) { setAutoRepeatDelay(std::max<int>(1, ms)); }
    std::uint16_t RepeatPause() const { return std::uint16_t(autoRepeatInterval()); }
    void SetRepeatPause(std::uint16_t ms) { setAutoRepeatInterval(std::max<int>(1, ms)); }
    // Clicks of the current press, counting from 1.
    std::uint16_t Count() const { return m_count; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::uint16_t m_count = 0;
};
