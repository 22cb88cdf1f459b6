#include "check_window/report_place.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "check_window/check_window.h"

namespace check_window {

namespace {

// Each earlier report's step down, and after how many the steps begin again.
constexpr int kStep = 24;
constexpr int kSteps = 8;

constexpr int kNoLimit = std::numeric_limits<int>::max() / 4;

constexpr char kKeptProperty[] = "checkWindowKeptInView";

// Where the report lies across the room.
struct Columns {
    int left = 0;
    int width = 0;
};

// As wide as wanted from the room's left edge up to and with column right,
// beside the main window's left edge where that fits.
Columns leftOf(int right, int mainLeft, int wanted, const QRect &room)
{
    const int width = std::min(wanted, right + 1 - room.left());
    return { std::min(right + 1 - width, std::max(room.left(), mainLeft - width)), width };
}

// As wide as wanted from column left up to the room's right edge, beside the
// main window's right edge where that fits.
Columns rightOf(int left, int mainRight, int wanted, const QRect &room)
{
    left = std::max(left, room.left());
    const int width = std::min(wanted, room.right() + 1 - left);
    return { std::max(left, std::min(mainRight + 1, room.right() + 1 - width)), width };
}

} // namespace

QRect reportFrame(const ReportPlacing &placing)
{
    const QRect &main = placing.main;
    const QRect &room = placing.room;

    // Rows
    int height = std::min(placing.wanted.height(), room.height());
    const int top = std::min(std::clamp(main.top(), room.top(), room.bottom() + 1 - height)
                                 + kStep * (placing.earlier % kSteps),
                             room.bottom());
    height = std::min(height, room.bottom() + 1 - top);
    const int rowsOverMain = std::max(0, std::min(top + height, main.bottom() + 1) - std::max(top, main.top()));

    // How many of the main window's columns it may cover, and on which side
    // the kept part begins.
    const bool keeps = !placing.kept.isEmpty() && placing.kept.top() < top + height
        && placing.kept.bottom() >= top;
    const int keptLeft = keeps ? placing.kept.left() : main.right() + 1;
    const int keptRight = keeps ? placing.kept.right() : main.left() - 1;
    int covered = kNoLimit;
    if (rowsOverMain > 0)
        covered = int(std::min<std::int64_t>(kNoLimit,
                                             std::int64_t(kMostCoveredPercent) * main.width() * main.height()
                                                 / (100 * std::int64_t(rowsOverMain))));

    // Beside, or over a little of the main window
    const int wanted = placing.wanted.width();
    const Columns right = rightOf(main.right() + 1 - std::min(covered, main.right() - keptRight), main.right(),
                                  wanted, room);
    const Columns left = leftOf(main.left() - 1 + std::min(covered, keptLeft - main.left()), main.left(), wanted,
                                room);
    Columns chosen = right.width >= left.width ? right : left;

    // Over the schematic, where the room is too small for that
    if (chosen.width < std::min(placing.leastWidth, room.width())) {
        const Columns schematic = rightOf(keptRight + 1, main.right(), wanted, room);
        if (schematic.width > chosen.width)
            chosen = schematic;
    }
    // Nothing beside the kept part is on the screen: all of the room it
    // may have.
    if (chosen.width <= 0)
        chosen = rightOf(room.left(), main.right(), wanted, room);
    return QRect(chosen.left, top, chosen.width, height);
}

void keepInView(QWidget *owner, const QRect &part)
{
    owner->setProperty(kKeptProperty, part);
}

QRect keptInView(const QWidget *owner)
{
    return owner ? owner->property(kKeptProperty).toRect() : QRect();
}

} // namespace check_window
