#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace torvane {

// The views' copy buttons: the desktop's clipboard, emptied and given one plain text.
class Clipboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void copyText(const QString& text) const;
    Q_INVOKABLE QString text() const;
};

}  // namespace torvane
