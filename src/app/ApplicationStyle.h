#pragma once

#include <QProxyStyle>

// The platform's style with the program's tool-tip delay of 1200 ms.
class TApplicationStyle : public QProxyStyle {
public:
    static constexpr int ToolTipDelay = 1200;

    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override {
        if (hint == SH_ToolTip_WakeUpDelay)
            return ToolTipDelay;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
