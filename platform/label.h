#pragma once

// Drawn elements of a form: labels and lines are light child widgets that
// take no input; the form creates them before every other child, in drawing
// order, so that later siblings (lists, frames, options, buttons) lie above.

#include <QLabel>
#include <vector>

#include "platform/metrics.h"
#include "platform/system_colors.h"

namespace platform {

// A QLabel only so that it can name a list as its buddy for screen readers;
// it paints itself and never shows QLabel's own text.
class Label : public QLabel {
    Q_OBJECT
public:
    Label(QWidget *parent, const QString &name, TwipsRect place, const QString &caption, BgrColor backColor,
          BgrColor foreColor, const QFont &font, bool centred);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    BgrColor BackColor() const { return m_backColor; }
    void setBackColor(BgrColor color);
    BgrColor ForeColor() const { return m_foreColor; }
    bool isCentred() const { return m_centred; }

    // The label's own Visible property, whatever its parent shows.
    bool Visible() const { return !isHidden(); }

    int Left() const { return m_place.left; }
    int Top() const { return m_place.top; }
    int Width() const { return m_place.width; }
    int Height() const { return m_place.height; }

    // The caption broken into the lines it shows at the label's width.
    QStringList shownLines() const;

    // What a screen reader says of the label: its role, followed by the
    // caption where the caption is a value; without a role, the caption.
    void setSpokenRole(const QString &role, bool withCaption);
    QString spokenText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Wrapping goes through the text shaper, so it is done once per caption,
    // width and font rather than on every paint.
    struct ShownLine {
        QString text;
        int width;
    };
    const std::vector<ShownLine> &wrappedLines() const;

    TwipsRect m_place;
    QString m_caption;
    BgrColor m_backColor;
    BgrColor m_foreColor;
    bool m_centred;
    QString m_spokenRole;
    bool m_roleWithCaption = false;
    mutable std::vector<ShownLine> m_lines;
    mutable bool m_linesValid = false;
    mutable int m_linesWidth = -1;
};

} // namespace platform
