#pragma once

#include "tarrow_global.h"

#include <QList>
#include <QTranslator>

// A translation catalog of text keys ("m_Open job..."). Keys name one text
// wherever they are used, so a catalog keeps them in the single context
// "Zento" and answers for every context the code asks in. A catalog of the
// chosen language is installed over the English one: a key the chosen language
// lacks still reads as English, never as the raw key.
class TARROW_EXPORT CTextCatalog : public QTranslator
{
    Q_OBJECT
public:
    static const char* const kContext;

    explicit CTextCatalog(QObject* parent = nullptr);
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;

    // Installs "<name>_<language>.qm" from `languageFolder`/<language>/ for every
    // name, after the English ones when `language` is not English. Returns the
    // installed catalogs (children of `parent`); remove them with uninstall().
    static QList<CTextCatalog*> install(const QString& languageFolder, const QString& language,
                                        const QStringList& names, QObject* parent);
    // Every "*.qm" of the language folder (and of English below it).
    static QList<CTextCatalog*> installAll(const QString& languageFolder, const QString& language, QObject* parent);
    static void uninstall(QList<CTextCatalog*>& catalogs);

    // Qt's own texts (standard buttons of message boxes and dialogs, context
    // menus) in `language`: "qtbase_<language>.qm" from `languageFolder`/<language>/Qt
    // when shipped there, else from Qt's translations folder. Loads nothing
    // for English (Qt's own language) or when no catalog is found.
    static bool loadQtCatalog(QTranslator* translator, const QString& languageFolder, const QString& language);
    // loadQtCatalog into a new translator (a child of `parent`), installed; null when none.
    static QTranslator* installQtCatalog(const QString& languageFolder, const QString& language, QObject* parent);

    // The name a language menu shows: "English", "Deutsch"; the code when unknown.
    static QString languageName(const QString& code);
};
