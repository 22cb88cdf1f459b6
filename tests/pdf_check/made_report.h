#pragma once

// A report made up for the tests of its readers, without a file: pages with
// a 210 × 297 mm trim and the rules as the check leaves them.

#include <algorithm>

#include "pdf_check/report.h"
#include "pdf_check/rules.h"
#include "pdf_check/texts.h"

namespace made {

using pdf_check::Finding;
using pdf_check::PageBoxes;
using pdf_check::Report;
using pdf_check::RuleResult;
using pdf_check::Verdict;
namespace rules = pdf_check::rules;
namespace texts = pdf_check::texts;

// A file of pages with a 210 × 297 mm trim, its rules as the check leaves
// them: 1..10, then advice.
struct Made {
    Report report;

    explicit Made(int pageCount)
    {
        report.checked = true;
        report.pageCount = pageCount;
        for (int i = 0; i < pageCount; ++i) {
            PageBoxes b;
            b.media = { -10, -10, 220, 307 };
            b.crop = b.media;
            b.bleed = { -3, -3, 213, 300 };
            b.trim = { 0, 0, 210, 297 };
            report.pages.push_back(b);
        }
        for (int n = 1; n <= rules::count; ++n)
            report.rules.push_back({ n, texts::ruleNames[n - 1], Verdict::Passed, {}, {} });
    }
    RuleResult &rule(int n) { return report.rules[std::size_t(n) - 1]; }
    Made &add(int n, int page, Finding f)
    {
        f.page = page;
        RuleResult &r = rule(n);
        r.findings.push_back(f);
        if (f.fault && n > 0) {
            r.verdict = Verdict::Failed;
            if (std::find(r.pages.begin(), r.pages.end(), page) == r.pages.end())
                r.pages.push_back(page);
        }
        return *this;
    }
    Made &advice(const char *name, int page, Finding f)
    {
        f.page = page;
        f.fault = false;
        auto it = std::find_if(report.rules.begin(), report.rules.end(),
                               [&](const RuleResult &r) { return r.number == 0 && r.name == name; });
        if (it == report.rules.end()) {
            report.rules.push_back({ 0, name, Verdict::Advice, {}, {} });
            it = report.rules.end() - 1;
        }
        it->findings.push_back(f);
        return *this;
    }
    Made &notApplicable(int n)
    {
        rule(n).verdict = Verdict::NotApplicable;
        return *this;
    }
    // A rule, or else the advice of that name, not judged.
    Made &notJudged(int n, const char *advice = nullptr)
    {
        for (RuleResult &r : report.rules)
            if (advice ? r.number == 0 && r.name == advice : r.number == n)
                r.verdict = Verdict::NotJudged;
        return *this;
    }
};

} // namespace made
