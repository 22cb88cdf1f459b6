#pragma once

#include <QDialog>

#include "pdf_check/template.h"

class QDoubleSpinBox;

namespace check_window {

// Asks for the trim format of a newspaper, agreed with the manager, filled
// in with the program's proposal.
class TrimDialog : public QDialog {
    Q_OBJECT
public:
    TrimDialog(QWidget *owner, pdf_check::TrimSize proposal);
    pdf_check::TrimSize trim() const;

private:
    QDoubleSpinBox *m_width;
    QDoubleSpinBox *m_height;
};

} // namespace check_window
