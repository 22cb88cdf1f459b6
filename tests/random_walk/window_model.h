#pragma once

// An independent model of the main window's selection and schematic, written
// from the window's rules tables alone, for the random walk to compare the
// real window against after every user action. It shares no code with the
// program.

#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

struct ModelMessage {
    QString prompt;
    QString title;
    int style = 0;
    bool operator==(const ModelMessage &) const = default;
};

struct ModelList {
    QStringList entries;
    int index = -1;
    QString text;
};

// Choices the rules leave to the implementer and the window settles.
struct ModelChoices {
    bool listRerunsOnSamePick = false; // picking the selected entry again runs its handler
    bool optionRerunsOnReclick = false; // clicking the selected option again runs its handler
    bool arrowFromNoneSelectsFirst = false; // an arrow key in a list with typed text
};

class WindowModel {
public:
    explicit WindowModel(ModelChoices choices = {});

    // The creation values, then the start-up cascade.
    void formLoad();

    // User actions.
    void pickEntry(int list, int entry); // mouse: list 1..3, entry 0-based
    void arrow(int list, int step); // keyboard: -1 up, +1 down
    void typeText(int list, const QString &text);
    void selectOption(int option); // mouse click or space; disabled: nothing
    void arrowOnOption(int option); // moves to the group's other option when it can
    void clickHelp(int button); // XpB1..XpB11, only when visible

    bool optionReachable(int option) const;

    // The state compared with the window.
    ModelList lists[4]; // 1..3
    bool option[7] = {}; // 1..6
    bool optionEnabled[7] = {};
    QMap<QString, QString> caption; // Label11..Label20
    std::uint32_t trimColor = 0;
    QMap<QString, bool> visible; // every element that the rules may show or hide
    int xpb9Left = 0;
    int xpb9Top = 0;
    std::vector<ModelMessage> messages; // since the last take

    std::vector<ModelMessage> takeMessages();

private:
    void setVisible(const QStringList &names, bool shown);
    void setListIndex(int list, int entry); // by code: always runs the handler
    void setOption(int option); // by code
    void runListHandler(int list);
    void runOptionHandler(int option);

    void pressKindHandler();
    void pressHandler();
    void FormatIzd();
    void VisibleMarka();
    void A4Print();
    void newspaper(bool a2);
    void refuse();

    ModelChoices m_choices;
};

// Every element whose visibility the rules or the start-up change.
QStringList modelSwitchableElements();
