#pragma once

// Placeholder of the self-drawn push button; the real control replaces the
// implementation and keeps this interface.

#include <QWidget>

#include "platform/property_bag.h"

class XpB : public QWidget {
    Q_OBJECT
public:
    XpB(QWidget *parent, const QString &displayName);

    void restore(const platform::PropertyBag &bag);
    void save(platform::PropertyBag &bag) const;

    QString Caption() const { return m_caption; }
    void setCaption(const QString &New_Caption);

signals:
    void Click();

private:
    QString m_displayName;
    QString m_caption;
};
