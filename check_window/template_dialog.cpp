#include "check_window/template_dialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "check_window/check_window.h"
#include "check_window/save_file.h"
#include "check_window/texts.h"
#include "check_window/tool_calls.h"
#include "platform/message_box.h"
#include "saved_report/figures.h"

namespace check_window {

namespace {

QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

// Wide enough for the largest roll, narrow enough to leave the bands room.
constexpr double smallestTrimMm = 50;
constexpr double largestTrimMm = 1200;

// Millimetres with the Russian comma, as every figure of the program; a
// point, as the numeric keypad types it, is taken for the comma.
class TrimBox : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString &text, int &pos) const override
    {
        text.replace(QLatin1Char('.'), QLatin1Char(','));
        return QDoubleSpinBox::validate(text, pos);
    }
    QString textFromValue(double value) const override { return saved_report::millimetres(value); }
    double valueFromText(const QString &text) const override
    {
        return QDoubleSpinBox::valueFromText(QString(text).replace(QLatin1Char('.'), QLatin1Char(',')));
    }
};

QDoubleSpinBox *trimBox(QWidget *parent, double value, const char *name)
{
    auto *box = new TrimBox(parent);
    box->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    // The range and decimals must precede setValue, which clamps and rounds to those in force.
    // Under the spin box's default range a proposal of 420 would be cut to 99.99; under this one
    // 420 stays and 1300 becomes 1200.
    box->setRange(smallestTrimMm, largestTrimMm);
    box->setDecimals(1);
    box->setSingleStep(1);
    box->setValue(value);
    box->setAccessibleName(tr8(name));
    return box;
}

} // namespace

TrimDialog::TrimDialog(QWidget *owner, pdf_check::TrimSize proposal) : QDialog(owner)
{
    setObjectName(QStringLiteral("TrimDialog"));
    setWindowTitle(tr8(texts::templateTitle));
    auto *layout = new QVBoxLayout(this);
    auto *advice = new QLabel(tr8(texts::templateAdvice), this);
    advice->setWordWrap(true);
    layout->addWidget(advice);
    auto *form = new QFormLayout;
    m_width = trimBox(this, proposal.width, texts::trimWidth);
    m_height = trimBox(this, proposal.height, texts::trimHeight);
    form->addRow(tr8(texts::trimWidth), m_width);
    form->addRow(tr8(texts::trimHeight), m_height);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(tr8(texts::next), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr8(texts::dialogCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // A short paragraph's width: the wrapped advice would ask for one line.
    const int width = std::max(420, fontMetrics().horizontalAdvance(QString(64, QLatin1Char('n'))));
    // The height is worked out for the chosen width, because the advice wraps into more lines as
    // the dialog narrows. The minimum hint is the floor.
    resize(width, std::max(minimumSizeHint().height(), layout->totalHeightForWidth(width)));
}

pdf_check::TrimSize TrimDialog::trim() const
{
    return { m_width->value(), m_height->value() };
}

void saveTemplate(QWidget *owner, const layout_rules::Selection &selection)
{
    if (!checkable(owner, selection))
        return;
    const layout_rules::Conditions conditions = layout_rules::conditionsOf(selection);
    pdf_check::TrimSize trim = pdf_check::proposedTrim(conditions);
    if (!pdf_check::trimIsFixed(conditions)) {
        TrimDialog dialog(owner, trim);
        if (dialog.exec() != QDialog::Accepted)
            return;
        trim = dialog.trim();
    }
    const QString suggested = tr8(texts::templateFilePrefix)
        + QString::fromStdString(pdf_check::describeSelection(selection))
              .replace(QStringLiteral(", "), QStringLiteral(" "))
        + QStringLiteral(".pdf");
    const QString path = chooseFileToSave(owner, FileDialog::SaveTemplate, tr8(texts::saveTemplateTitle),
                                          suggested);
    if (path.isEmpty() || !mayReplace(owner, path))
        return;
    std::string bytes, error;
    if (!templateFromTool(selection, trim, &bytes, &error)) {
        platform::messageBox(owner, tr8(texts::templateFailed).arg(QString::fromStdString(error)),
                             platform::MessageStop, tr8(texts::templateTitle));
        return;
    }
    saveAtomically(owner, path, [&bytes](QIODevice &device) {
        return device.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
    });
}

} // namespace check_window
