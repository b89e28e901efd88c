#pragma once
// TFormPicture: "产品图片管理" — choose a product's picture file and look at it.
#include <QDialog>

class QCheckBox;
class QLabel;

namespace th {

class TFormPicture : public QDialog {
    Q_OBJECT
public:
    TFormPicture(const QString &programFolder, QWidget *parent = nullptr);

    void setPath(const QString &path);
    QString path() const { return m_path; }
    // The stretch choice lasts for the run.
    static bool s_stretch;

private:
    void choose();
    void draw();

    QString m_folder;
    QString m_path;
    QLabel *m_thumb;
    QLabel *m_large;
    QCheckBox *m_stretch;
};

} // namespace th
