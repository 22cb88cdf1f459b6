#pragma once

#include <QGroupBox>

#include "platform/metrics.h"

namespace platform {

// A frame that groups option buttons; children are placed in twips from its
// top-left corner.
class Frame : public QGroupBox {
    Q_OBJECT
public:
    Frame(QWidget *parent, const QString &name, TwipsRect place, const QString &caption, const QFont &font);

    QString Caption() const { return title(); }
    bool Visible() const { return !isHidden(); }

protected:
    // The style cannot draw an overstruck title, so the frame draws its
    // title itself and lets the style draw the rest.
    void paintEvent(QPaintEvent *event) override;
};

} // namespace platform
