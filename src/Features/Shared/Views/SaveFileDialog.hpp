#pragma once

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace torvane {

// The one save dialog of the views (the diagnostic log export, the regression report): it opens
// in the proposed folder (the user's Documents folder unless told otherwise) with the proposed
// file name filled in, in the desktop's own dialog where its platform theme has one and in Qt's
// otherwise, both of which are given the folder and the name before they show. The dialog is
// modal to the window of the item that opens it. Main thread.
class SaveFileDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    // A local folder address; empty: the Documents folder, or the home folder where there is none.
    Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY changed)
    // The proposed name, with its extension.
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY changed)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY changed)
    // Added to a chosen name that has none.
    Q_PROPERTY(QString defaultSuffix READ defaultSuffix WRITE setDefaultSuffix NOTIFY changed)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)

public:
    explicit SaveFileDialog(QObject* parent = nullptr);
    ~SaveFileDialog() override;

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QUrl folder() const { return folder_; }
    void setFolder(const QUrl& folder);
    QString fileName() const { return fileName_; }
    void setFileName(const QString& fileName);
    QStringList nameFilters() const { return nameFilters_; }
    void setNameFilters(const QStringList& nameFilters);
    QString defaultSuffix() const { return defaultSuffix_; }
    void setDefaultSuffix(const QString& defaultSuffix);
    bool isVisible() const;

    // The folder the dialog opens in when `folder` is empty.
    static QString defaultFolder();

    // Shows the dialog over `window` (the window of the item asking; none: application-modal).
    // Does nothing while it is shown.
    Q_INVOKABLE void open(QWindow* window = nullptr);
    Q_INVOKABLE void close();

    // The dialog on screen, for tests to read what it shows; none while closed.
    QFileDialog* dialog() const { return dialog_; }

Q_SIGNALS:
    void changed();
    void visibleChanged();
    // The chosen file's local address.
    void accepted(const QUrl& file);
    void rejected();

private:
    QString title_;
    QUrl folder_;
    QString fileName_;
    QStringList nameFilters_;
    QString defaultSuffix_;
    QPointer<QFileDialog> dialog_;
};

}  // namespace torvane
