#include "platform/frame.h"

#include "platform/metrics.h"

namespace platform {

Frame::Frame(QWidget *parent, const QString &name, TwipsRect place, const QString &caption,
             const QFont &font)
    : QGroupBox(caption, parent)
{
    setObjectName(name);
    setFont(font);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(twipsToPixels(place.left), twipsToPixels(place.top), twipsToPixels(place.width),
                twipsToPixels(place.height));
}

} // namespace platform
