#pragma once
// Report preview window: the laid-out pages with zoom, print, find, save as PDF and close.
#include "report/pageview.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTimer;

namespace th::report {

class TFormPreview : public QDialog {
    Q_OBJECT
public:
    explicit TFormPreview(Document doc, QWidget *parent = nullptr);

    const Document &document() const { return m_view->document(); }
    PageView *pageView() const { return m_view; }

    // Zoom choices: "适合宽度", "整页" or a percentage like "100%".
    void setZoomChoice(const QString &choice);
    // Highlights every placed text holding `text`; returns the number of matches
    // and makes the first one current.
    int find(const QString &text);
    // The same as typed in the find box: a long report is searched a slice of
    // pages at a time, the matches showing as they are found, so the window
    // never stops answering; new text starts the search again.
    void startFind(const QString &text);
    void findNext();
    void findPrevious();
    int matchCount() const { return int(m_matches.size()); }
    int currentMatch() const { return m_current; }
    // Page of the current match (0-based), -1 without one.
    int currentMatchPage() const;
    // Saves the pages; shows the fault in a message box when it fails.
    Outcome savePdf(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyZoom();
    void showCurrent();
    void print();
    void askSavePdf();
    void updateStatus();
    void searchSome();
    bool searching() const;

    PageView *m_view;
    QScrollArea *m_scroll;
    QComboBox *m_zoom;
    QLineEdit *m_findEdit;
    QLabel *m_status;
    QList<PageView::Mark> m_matches;
    int m_current = -1;
    QTimer *m_findTimer;
    QString m_findText;
    int m_findPage = 0;
};

} // namespace th::report
