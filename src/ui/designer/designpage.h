#pragma once
// The "设计" tab of the template designer: field list, item tool bar, the page
// with its bands and items, and the property panel. It works on the template
// text it is shown; every change it makes is handed out as a new text.
#include "report/reporttemplate.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QStackedWidget;
class QToolBar;

namespace th::designer {

class DesignScene;
class DesignView;
class ElementItem;
class FieldList;
class PropertyPanel;

class DesignPage : public QWidget {
    Q_OBJECT
public:
    explicit DesignPage(QWidget *parent = nullptr);
    ~DesignPage() override;

    // Shows `text` saved as `path` with the given template lines selected; a text
    // that does not read leaves the page showing why.
    void showText(const QString &text, const QString &path, const QList<int> &selection);
    bool showsTemplate() const;
    // Folder offered first when a picture is chosen (the program's Res/).
    void setPictureFolder(const QString &folder) { m_pictureFolder = folder; }

    DesignScene *scene() const { return m_scene; }
    DesignView *view() const { return m_view; }
    FieldList *fieldList() const { return m_fields; }
    PropertyPanel *propertyPanel() const { return m_panel; }
    QToolBar *toolBar() const { return m_tools; }

    // The actions of the page, also reachable for tests and the window's menus.
    void copySelection();
    void paste();
    void deleteSelection();
    enum class Align { Left, Right, Top, Bottom, HCenter, VCenter, SameWidth, SameHeight, SameSize };
    void align(Align how);
    // Places an item of `kind` at a scene point (the band under it takes it);
    // text items get `content`, images their file.
    void placeItem(report::Item::Kind kind, const QPointF &scenePos, const QString &content);
    // A field dropped onto the page: a text item bound to it.
    void dropField(const QString &expression, const QPointF &scenePos);

signals:
    // A change: the new text, the lines to select after it, what it was.
    void changeRequested(const QString &text, const QList<int> &selection, const QString &caption, int merge);

private:
    void buildToolBar();
    void armTool(int kind);
    void onItemsMoved(const QList<ElementItem *> &items, bool byKeys);
    void onSelectionChanged();
    void writeValue(const QString &key, const QString &value);
    void writeFlag(const QString &word, bool on);
    void writeContent(const QString &content);
    void writeGeometry(const QString &key, double mm);
    void writeBandValue(const QString &key, const QString &value);
    void chooseImage();
    QString askPicture();
    void request(const QString &text, const QList<int> &selection, const QString &caption, int merge = 0);

    QString m_text;
    bool m_showing = false;
    QString m_path;
    QString m_pictureFolder;
    QList<int> m_order; // selected lines in the order they were picked
    DesignScene *m_scene;
    DesignView *m_view;
    FieldList *m_fields;
    PropertyPanel *m_panel;
    QToolBar *m_tools;
    QStackedWidget *m_stack;
    QLabel *m_fault;
    QComboBox *m_zoom;
    QComboBox *m_grid;
};

} // namespace th::designer
