#pragma once
#include "Pexwick_global.h"
#include <QDialog>

class QLabel;

// The program's about box: icon, product name, version and a free text.
class PEXWICK_EXPORT CAboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* parent = nullptr);
    void setProductName(const QString& name);
    void setVersion(const QString& version);
    void setText(const QString& text);
    void setPixmap(const QPixmap& pixmap);

private:
    QLabel *m_icon, *m_name, *m_version, *m_text;
};
