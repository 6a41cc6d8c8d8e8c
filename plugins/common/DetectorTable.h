#pragma once
// One row per detector: what the tool entry shows (identifier, name,
// description, icon, help page) and how the detector handler makes its
// entry, instance and overlay. A plug-in lists its rows once; its handler and
// its tool entries read them, so a detector's identifier is written in one
// place of the code.

#include <QList>
#include <QString>

#include <initializer_list>
#include <new>

class CDetectorInfo;
class CDetectorUI;
class CImageWidgetOverlay;

namespace PluginKit {

struct DetectorRow
{
    const char* id;                 // "Navigatable.Detector.Brightness"
    const char* name;               // shown as it is, not translated
    const char* descriptionKey;     // translated in descriptionContext
    const char* descriptionContext; // "QApplication" or the entry's class name
    const char* icon;               // "Brightness.png"
    const char* helpPage;           // "ZcDetectorBrightness.html"
    CDetectorUI* (*entry)();
    CDetectorInfo* (*instance)(const QString& id);
    CImageWidgetOverlay* (*overlay)(const QString& id);
    // Null where the plug-in makes no instance for a given image size.
    CDetectorInfo* (*sizedInstance)(const QString& id, int width, int height);
};

template <class T>
CDetectorUI* makeEntry()
{
    return new T();
}
template <class T>
CDetectorInfo* makeInstance(const QString& id)
{
    return new T(id);
}
template <class T>
CImageWidgetOverlay* makeOverlay(const QString& id)
{
    return new T(id);
}
template <class T>
CDetectorInfo* makeSizedInstance(const QString& id, int width, int height)
{
    return new T(id, width, height);
}

// A plug-in's rows in the order they are matched. Every create function
// answers null for an identifier no row has, and when memory runs out.
class DetectorTable
{
public:
    DetectorTable(std::initializer_list<const DetectorRow*> rows) : m_rows(rows) {}

    const DetectorRow* find(const QString& id) const
    {
        for (const DetectorRow* row : m_rows)
            if (id == QLatin1String(row->id))
                return row;
        return nullptr;
    }
    const QList<const DetectorRow*>& rows() const { return m_rows; }

    CDetectorUI* createEntry(const QString& id) const
    {
        const DetectorRow* row = find(id);
        return row ? guarded([row] { return row->entry(); }) : nullptr;
    }
    CDetectorInfo* createInstance(const QString& id) const
    {
        const DetectorRow* row = find(id);
        return row ? guarded([&] { return row->instance(id); }) : nullptr;
    }
    CImageWidgetOverlay* createOverlay(const QString& id) const
    {
        const DetectorRow* row = find(id);
        return row ? guarded([&] { return row->overlay(id); }) : nullptr;
    }
    CDetectorInfo* createSizedInstance(const QString& id, int width, int height) const
    {
        const DetectorRow* row = find(id);
        return row && row->sizedInstance ? guarded([&] { return row->sizedInstance(id, width, height); }) : nullptr;
    }

private:
    template <class F>
    static auto guarded(F make) -> decltype(make())
    {
        try {
            return make();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

    QList<const DetectorRow*> m_rows;
};

} // namespace PluginKit
