#pragma once
// What the GUI tour checks in every window state it reaches: no raw text key on
// screen, no widget squeezed below its minimum size hint or lying outside its
// parent, no content hidden sideways behind a scroll bar or cut at a view's
// edge, no icon-only item without an icon, no unexpected top-level window, no
// window larger than 1280x800; each state is saved as a screenshot. Help
// pages mark each control they name by its label in <b>...</b>; every such
// label must be shown in the windows the page sits beside.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QSet>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTreeView>
#include <QToolBar>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cstdio>
#include <functional>
#include <utility>

class CTour
{
public:
    // `catalogs`: the folder of the .ts sources; `language`: "en" or "de".
    CTour(const QString& catalogs, const QString& language, const QString& shotDir, const QString& prefix)
        : m_shotDir(shotDir), m_prefix(prefix)
    {
        QDir().mkpath(shotDir);
        loadKeys(catalogs, QStringLiteral("en"));
        if (language != QLatin1String("en")) loadKeys(catalogs, language);
        loadKnownGaps(QString::fromLocal8Bit(qgetenv("ZENTO_TOUR_KNOWN_GAPS")));
    }

    // A text shown as is although the catalog has another text for it.
    bool isRawKey(QString text) const
    {
        text = text.trimmed();
        if (text.isEmpty()) return false;
        if (text.startsWith(QLatin1String("m_"))) return true;
        while (text.endsWith(QLatin1Char(':'))) text.chop(1);
        return m_raw.contains(text.trimmed());
    }

    // Known gaps (tests/guitour/known-gaps.txt: one substring of a problem line
    // each, '#' comments) are reported but do not fail the tour.
    void loadKnownGaps(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) m_known.append(line);
        }
    }

    void fail(const QString& where, const QString& what)
    {
        const QString line = where + QStringLiteral(": ") + what;
        if (m_failures.contains(line) || m_knownSeen.contains(line)) return;
        for (const QString& k : qAsConst(m_known))
            if (line.contains(k)) {
                m_knownSeen.append(line);
                std::fprintf(stderr, "KNOWN %s\n", qPrintable(line));
                return;
            }
        m_failures.append(line);
        std::fprintf(stderr, "FAIL %s\n", qPrintable(line));
    }

    void checkText(const QString& where, const QString& text, const QString& kind)
    {
        QString plain = text;
        if (Qt::mightBeRichText(text)) {
            QTextDocument doc;
            doc.setHtml(text);
            plain = doc.toPlainText();
        }
        for (const QString& line : plain.split(QLatin1Char('\n')))
            if (isRawKey(line)) fail(where, QStringLiteral("raw text key in %1: \"%2\"").arg(kind, line.trimmed()));
    }

    void checkMenu(const QString& where, QMenu* menu)
    {
        checkText(where, menu->title(), QStringLiteral("menu"));
        for (QAction* a : menu->actions()) {
            checkText(where, a->text(), QStringLiteral("menu item"));
            if (a->menu()) checkMenu(where, a->menu());
        }
    }

    // Every check on one top-level window; `allowed` are the top-level windows
    // expected at this point.
    void checkWindow(QWidget* top, const QString& where, const QList<QWidget*>& allowed)
    {
        QCoreApplication::processEvents();
        checkText(where, top->windowTitle(), QStringLiteral("window title"));
        if (top->width() > 1280 || top->height() > 800)
            fail(where, QStringLiteral("window is %1x%2, larger than 1280x800").arg(top->width()).arg(top->height()));
        if (auto* mw = qobject_cast<QMainWindow*>(top))
            for (QAction* a : mw->menuBar()->actions())
                if (a->menu()) checkMenu(where, a->menu());
        const QList<QWidget*> all = top->findChildren<QWidget*>();
        for (QWidget* w : all) {
            if (!w->isVisibleTo(top) || w->isWindow()) continue;
            const QString name = describe(w);
            if (auto* l = qobject_cast<QLabel*>(w)) checkText(where, l->text(), name);
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                checkText(where, b->text(), name);
                if (b->text().trimmed().isEmpty() && b->icon().isNull() && !qobject_cast<QTabBar*>(b->parentWidget()) &&
                    b->metaObject()->className() != QByteArray("QToolButton") &&
                    b->metaObject()->className() != QByteArray("QTableCornerButton") && !qobject_cast<QCheckBox*>(b))
                    fail(where, QStringLiteral("%1 has neither text nor icon").arg(name));
            }
            if (auto* g = qobject_cast<QGroupBox*>(w)) checkText(where, g->title(), name);
            if (auto* t = qobject_cast<QTabBar*>(w))
                for (int i = 0; i < t->count(); ++i) checkText(where, t->tabText(i), QStringLiteral("tab"));
            if (auto* c = qobject_cast<QComboBox*>(w))
                for (int i = 0; i < c->count(); ++i) {
                    checkText(where, c->itemText(i), name + QStringLiteral(" item"));
                    if (c->itemText(i).trimmed().isEmpty() && c->itemIcon(i).isNull())
                        fail(where, QStringLiteral("%1 item %2 has neither text nor icon").arg(name).arg(i));
                }
            if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
                if (QAbstractItemModel* m = v->model()) {
                    for (int c = 0; c < m->columnCount(); ++c)
                        checkText(where, m->headerData(c, Qt::Horizontal).toString(), name + QStringLiteral(" header"));
                    for (int r = 0; r < qMin(m->rowCount(), 200); ++r)
                        for (int c = 0; c < m->columnCount(); ++c) {
                            const QModelIndex i = m->index(r, c);
                            checkText(where, m->data(i).toString(), name + QStringLiteral(" item"));
                            if (qobject_cast<QListWidget*>(v) && m->data(i, Qt::DecorationRole).value<QIcon>().isNull())
                                fail(where, QStringLiteral("%1 item \"%2\" has no icon").arg(name, m->data(i).toString()));
                        }
                }
            }
            if (auto* sa = qobject_cast<QAbstractScrollArea*>(w)) checkSideways(where, sa, name);
            checkGeometry(where, w, name);
            checkClipped(where, w, name);
        }
        for (QWidget* t : QApplication::topLevelWidgets()) {
            if (t->isVisible() && !t->testAttribute(Qt::WA_DontShowOnScreen) && !allowed.contains(t) && !qobject_cast<QMenu*>(t) && t->metaObject()->className() != QByteArray("QTipLabel"))
                fail(where, QStringLiteral("unexpected top-level window %1 \"%2\"").arg(describe(t), t->windowTitle()));
            // a widget painted from but never on screen counts as an open
            // window: the program would go on running when its window closes
            if (t->isVisible() && t->testAttribute(Qt::WA_DontShowOnScreen) && !t->parentWidget() && t->testAttribute(Qt::WA_QuitOnClose))
                fail(where, QStringLiteral("%1 never on screen keeps the program running after its window closes").arg(describe(t)));
        }
    }

    void shot(QWidget* w, const QString& name)
    {
        QString file = m_prefix + QLatin1Char('_') + name;
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
        w->grab().save(QDir(m_shotDir).filePath(file + QStringLiteral(".png")));
    }

    // A modal dialog that opens during the tour is checked, saved and closed, so
    // that the tour never waits on it; `owner` is the window it belongs to.
    void watchModals(QWidget* owner)
    {
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [this, owner] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == owner) return;
            const QString name = QString::fromLatin1(modal->metaObject()->className()) + QLatin1Char(' ') + modal->windowTitle();
            checkWindow(modal, QStringLiteral("dialog ") + name, {owner, modal});
            if (m_onModal) m_onModal(modal, QStringLiteral("dialog ") + name);
            shot(modal, QStringLiteral("dialog_") + name);
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            else modal->close();
        });
        timer->start(100);
    }

    // A label as a person reads it: no mnemonic marks, no trailing colon or
    // ellipsis, single spaces.
    static QString normalLabel(QString text)
    {
        text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        text = text.simplified();
        for (;;) {
            if (text.endsWith(QLatin1Char(':'))) text.chop(1);
            else if (text.endsWith(QLatin1String("..."))) text.chop(3);
            else if (text.endsWith(QChar(0x2026))) text.chop(1);
            else break;
            text = text.trimmed();
        }
        return text;
    }

    // Every text the visible widgets of `top` show as a label: label and button
    // texts, group titles, tab names, list entries, table headers and cells,
    // menu and menu-item texts.
    static void collectShown(QWidget* top, QSet<QString>& shown)
    {
        auto add = [&shown](const QString& text) {
            QString plain = text;
            if (Qt::mightBeRichText(text)) {
                QTextDocument doc;
                doc.setHtml(text);
                plain = doc.toPlainText();
            }
            shown.insert(normalLabel(plain));
            for (const QString& line : plain.split(QLatin1Char('\n'))) shown.insert(normalLabel(line));
        };
        std::function<void(QMenu*)> addMenu = [&](QMenu* menu) {
            add(menu->title());
            for (QAction* a : menu->actions()) {
                add(a->text());
                if (a->menu()) addMenu(a->menu());
            }
        };
        add(top->windowTitle());
        if (auto* mw = qobject_cast<QMainWindow*>(top))
            for (QAction* a : mw->menuBar()->actions())
                if (a->menu()) addMenu(a->menu());
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(top) || w->isWindow()) continue;
            if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
            if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text());
            if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
            if (auto* t = qobject_cast<QTabBar*>(w))
                for (int i = 0; i < t->count(); ++i) add(t->tabText(i));
            if (auto* c = qobject_cast<QComboBox*>(w))
                for (int i = 0; i < c->count(); ++i) add(c->itemText(i));
            if (auto* v = qobject_cast<QAbstractItemView*>(w))
                if (QAbstractItemModel* m = v->model()) {
                    for (int c = 0; c < m->columnCount(); ++c) add(m->headerData(c, Qt::Horizontal).toString());
                    for (int r = 0; r < qMin(m->rowCount(), 200); ++r) {
                        add(m->headerData(r, Qt::Vertical).toString());
                        for (int c = 0; c < m->columnCount(); ++c) add(m->data(m->index(r, c)).toString());
                    }
                }
        }
    }

    // The labels a help page names: the text of each <b>...</b>.
    static QStringList helpLabels(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QString html = QString::fromUtf8(f.readAll());
        QStringList labels;
        static const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"), QRegularExpression::DotMatchesEverythingOption);
        for (auto it = bold.globalMatch(html); it.hasNext();) {
            QTextDocument doc;
            doc.setHtml(it.next().captured(1));
            const QString label = normalLabel(doc.toPlainText());
            if (!label.isEmpty() && !labels.contains(label)) labels.append(label);
        }
        return labels;
    }

    // The help page `file` (shown as `page`) names only controls that the
    // windows in `scope` show.
    void checkHelp(const QString& where, const QString& page, const QString& file, const QList<QWidget*>& scope)
    {
        QSet<QString> shown;
        for (QWidget* w : scope) collectShown(w, shown);
        const QStringList labels = helpLabels(file);
        for (const QString& label : labels)
            if (!shown.contains(label))
                fail(where, QStringLiteral("help page %1 names \"%2\", which is not on the page").arg(page, label));
        m_helpChecked.insert(page);
    }

    // The help pages checked so far.
    QSet<QString> helpChecked() const { return m_helpChecked; }

    // A further check on each modal dialog while it is up.
    void setModalCheck(std::function<void(QWidget*, const QString&)> check) { m_onModal = std::move(check); }

    // What a key reads as in the loaded languages (any context).
    QSet<QString> translationsOf(const QString& key) const { return m_translations.value(key); }

    int finish() const
    {
        std::fprintf(stderr, "%d problem(s), %d known gap(s)\n", int(m_failures.size()), int(m_knownSeen.size()));
        return m_failures.isEmpty() ? 0 : 1;
    }

private:
    static QString describe(QWidget* w)
    {
        QString s = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty()) s += QLatin1Char('#') + w->objectName();
        if (auto* l = qobject_cast<QLabel*>(w)) s += QStringLiteral(" \"%1\"").arg(l->text().left(30));
        if (auto* b = qobject_cast<QAbstractButton*>(w)) s += QStringLiteral(" \"%1\"").arg(b->text().left(30));
        if (QWidget* p = w->parentWidget()) s += QStringLiteral(" in ") + QString::fromLatin1(p->metaObject()->className());
        return s;
    }

    // Widgets whose size or place their owner manages on purpose: scrolled
    // contents, scroll bars, tab-bar buttons, tool-bar internals.
    static bool managedElsewhere(QWidget* w)
    {
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (qobject_cast<QTabBar*>(p) || qobject_cast<QToolBar*>(p) || qobject_cast<QMenuBar*>(p) || qobject_cast<QStatusBar*>(p))
                return true;
            if (p->isWindow()) break;
        }
        if (w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QTabBar*>(w) || qobject_cast<QComboBox*>(w->parentWidget()))
            return true;
        // a plot's legend is placed by the plot's own layout, as wide as its entries
        // (its scroll view's minimum hint counts scroll bars it never shows)
        if (w->inherits("QwtLegend") || (w->parentWidget() && w->parentWidget()->inherits("QwtLegend")))
            return true;
        return qobject_cast<QScrollBar*>(w) || qobject_cast<QSplitterHandle*>(w) || qobject_cast<QHeaderView*>(w) ||
               qobject_cast<QAbstractItemView*>(w->parentWidget()) || w->metaObject()->className() == QByteArray("QDockWidgetTitleButton");
    }

    // Content wider than its view: behind a horizontal scroll bar, or cut off where
    // the bar is switched off. Views that pan on purpose (the zoomable image) are
    // left out; vertical scrolling of long lists and pages is normal.
    void checkSideways(const QString& where, QAbstractScrollArea* sa, const QString& name)
    {
        for (QWidget* p = sa; p; p = p->parentWidget()) {
            if (p->inherits("CImageWindow") || p->inherits("CImageWidget")) return;
            if (p->isWindow()) break;
        }
        if (auto* table = qobject_cast<QTableView*>(sa)) checkColumns(where, table, name);
        // result grids with a column per character or per grade grow sideways with
        // their data: they may scroll, as long as no column cuts its texts
        if (sa->parentWidget() && growsSideways(sa->parentWidget()->metaObject()->className())) return;
        const QScrollBar* bar = sa->horizontalScrollBar();
        if (bar->maximum() <= 0 || sa->viewport()->width() <= 0) return;
        // item views may scroll by item: their width is the header's length
        int content = sa->viewport()->width() + bar->maximum();
        if (auto* table = qobject_cast<QTableView*>(sa)) content = table->horizontalHeader()->length();
        else if (auto* tree = qobject_cast<QTreeView*>(sa)) content = tree->header()->length();
        if (sa->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            fail(where, QStringLiteral("%1 cuts its content: %2 px wide in a %3 px view").arg(name).arg(content).arg(sa->viewport()->width()));
        else
            fail(where, QStringLiteral("%1 scrolls sideways: %2 px wide in a %3 px view").arg(name).arg(content).arg(sa->viewport()->width()));
    }

    static bool growsSideways(const QByteArray& owner)
    {
        return owner == "COCRResultWidget" || owner == "CDataCodeResultWidget" || owner == "CBarCodeReaderResultWidget";
    }

    // A column narrower than its header or its texts shows them cut or wrapped.
    void checkColumns(const QString& where, QTableView* table, const QString& name)
    {
        QHeaderView* header = table->horizontalHeader();
        QAbstractItemModel* m = table->model();
        if (!m || header->stretchLastSection()) return;
        for (int c = 0; c < m->columnCount(); ++c) {
            if (table->isColumnHidden(c) || header->sectionResizeMode(c) == QHeaderView::Stretch) continue;
            const QString title = m->headerData(c, Qt::Horizontal).toString();
            int need = header->isVisible() && !title.isEmpty() ? header->fontMetrics().horizontalAdvance(title) + 6 : 0;
            for (int r = 0; r < qMin(m->rowCount(), 200); ++r) {
                if (table->indexWidget(m->index(r, c))) continue;
                const QString text = m->data(m->index(r, c)).toString();
                if (!text.isEmpty()) need = qMax(need, table->fontMetrics().horizontalAdvance(text) + 6);
            }
            if (table->columnWidth(c) < need)
                fail(where, QStringLiteral("%1 column %2 \"%3\" is %4 px, its texts need %5").arg(name).arg(c).arg(title).arg(table->columnWidth(c)).arg(need));
        }
    }

    // A push button's or a choice box's text wider than the room its frame
    // leaves (a fixed width, a squeezed layout, a longer translation): the text
    // is cut or runs into the frame. Every entry of a choice box counts, not
    // only the current one.
    void checkClipped(const QString& where, QWidget* w, const QString& name)
    {
        if (managedElsewhere(w)) return;
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            QString text = b->text();
            text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
            text.remove(QLatin1Char('&'));
            text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
            if (text.trimmed().isEmpty()) return;
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = text;
            opt.icon = b->icon();
            opt.iconSize = b->iconSize();
            if (b->autoDefault() || b->isDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
            if (b->isFlat()) opt.features |= QStyleOptionButton::Flat;
            const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            int need = 0;
            for (const QString& line : text.split(QLatin1Char('\n'))) need = qMax(need, b->fontMetrics().horizontalAdvance(line));
            if (!b->icon().isNull()) need += b->iconSize().width() + 4;
            // two pixels free on either side: the text never touches the frame
            if (need + 4 > room.width())
                fail(where, QStringLiteral("%1 cuts its text: %2 px of text in %3 px").arg(name).arg(need).arg(room.width()));
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable()) return;
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.editable = false;
            opt.frame = c->hasFrame();
            opt.iconSize = c->iconSize();
            opt.subControls = QStyle::SC_All;
            const QRect room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
            for (int i = 0; i < c->count(); ++i) {
                int need = c->fontMetrics().horizontalAdvance(c->itemText(i));
                if (!c->itemIcon(i).isNull()) need += c->iconSize().width() + 4;
                // the edit field of a box sized to its entries is exactly as wide
                if (need > room.width()) {
                    fail(where, QStringLiteral("%1 cuts its entry \"%2\": %3 px of text in %4 px")
                                    .arg(name, c->itemText(i)).arg(need).arg(room.width()));
                    break;
                }
            }
        }
    }

    void checkGeometry(const QString& where, QWidget* w, const QString& name)
    {
        QWidget* parent = w->parentWidget();
        if (!parent || managedElsewhere(w)) return;
        const QSizePolicy sp = w->sizePolicy();
        const QSize hint = w->minimumSizeHint();
        const QSize set = w->minimumSize();
        const int minW = set.width() > 0 ? set.width() : (sp.horizontalPolicy() == QSizePolicy::Ignored ? 0 : hint.width());
        const int minH = set.height() > 0 ? set.height() : (sp.verticalPolicy() == QSizePolicy::Ignored ? 0 : hint.height());
        if (w->width() + 1 < minW || w->height() + 1 < minH)
            fail(where, QStringLiteral("%1 is %2x%3, smaller than its minimum %4x%5")
                            .arg(name).arg(w->width()).arg(w->height()).arg(minW).arg(minH));
        const QRect r = w->geometry();
        // a scroll area's contents may be larger than its viewport: that is what it scrolls
        // (a table's cell widgets, though, must be visible without scrolling)
        if (parent->objectName() == QLatin1String("qt_scrollarea_viewport") &&
            !qobject_cast<QAbstractItemView*>(parent->parentWidget()))
            return;
        if (r.left() < -1 || r.top() < -1 || r.right() > parent->width() + 1 || r.bottom() > parent->height() + 1)
            fail(where, QStringLiteral("%1 at %2,%3 %4x%5 lies outside its parent (%6x%7)")
                            .arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(parent->width()).arg(parent->height()));
    }

    void loadKeys(const QString& catalogs, const QString& language)
    {
        const QDir dir(catalogs);
        for (const QString& f : dir.entryList({QStringLiteral("*_") + language + QStringLiteral(".ts")}, QDir::Files)) {
            QFile file(dir.filePath(f));
            if (!file.open(QIODevice::ReadOnly)) continue;
            QXmlStreamReader xml(&file);
            QString source;
            while (!xml.atEnd()) {
                xml.readNext();
                if (!xml.isStartElement()) continue;
                if (xml.name() == QLatin1String("source")) {
                    source = xml.readElementText();
                } else if (xml.name() == QLatin1String("translation")) {
                    const QString text = xml.readElementText();
                    const QString stripped = source.startsWith(QLatin1String("m_")) ? source.mid(2) : source;
                    m_ok.insert(text.trimmed());
                    m_translations[source].insert(text.trimmed());
                    // a key counts as raw in this language when its text differs from it
                    for (const QString& k : {source, stripped}) {
                        const QString t = k.trimmed();
                        if (t.isEmpty()) continue;
                        if (text.trimmed() != t) m_raw.insert(t);
                        else m_ok.insert(t);
                    }
                }
            }
        }
        // a text that is the very translation of some key is never raw
        for (const QString& t : qAsConst(m_ok)) m_raw.remove(t);
    }

    QString m_shotDir, m_prefix;
    QSet<QString> m_raw, m_ok;
    QHash<QString, QSet<QString>> m_translations;
    QSet<QString> m_helpChecked;
    std::function<void(QWidget*, const QString&)> m_onModal;
    QStringList m_failures, m_known, m_knownSeen;
};
