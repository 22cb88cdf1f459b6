#include "pdf_check/report.h"

#include <algorithm>

#include "pdf_check/texts.h"

namespace pdf_check {

const char *verdictWord(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Passed:
        return texts::passed;
    case Verdict::Failed:
        return texts::failed;
    case Verdict::NotApplicable:
        return texts::notApplicable;
    case Verdict::Advice:
        return texts::advice;
    case Verdict::Info:
        return "";
    }
    return "";
}

int Report::failedCount() const
{
    return int(std::count_if(rules.begin(), rules.end(),
                             [](const RuleResult &r) { return r.verdict == Verdict::Failed; }));
}

} // namespace pdf_check
