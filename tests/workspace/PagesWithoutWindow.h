#pragma once

// The notebook, tabs, designer and category view of the main window without the window, for the
// tests of what pages hold when they are built, given back and built again.
#include "workspace/CategoryView.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/TabMapping.h"

#include "pagemodel/LayoutValues.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"

namespace lc::testing {

struct Window {
    workspace::Notebook notebook;
    PageLayouts layouts{};
    TabMapping tabs;
    workspace::PageDesigner designer{notebook, layouts, tabs};
    workspace::CategoryView view{notebook, layouts, tabs, designer};

    Window()
    {
        notebook.resize(1040, 698);
        designer.setLayoutValues(pagemodel::computeLayoutValues(800, 1200, 800, 1080));
    }

    void load(const CategoryDocument &document)
    {
        view.ClearWholeCategory();
        view.showDocument(document);
    }

    void buildAll()
    {
        for (int page = 1; page <= tabs.numberOfPages(); ++page)
            notebook.preparePage(page);
    }

    // As a click on the tab showing notebook page N does.
    void show(int pageNumber)
    {
        tabs.selectTab(tabs.notebookToTab(pageNumber - 1));
        notebook.setCurrentIndex(pageNumber - 1);
    }

    QByteArray saved() { return serializeCategory(view.collectDocument(true), QStringLiteral("N")); }
};

// A field with its caption and stored RTF (none: empty), placed at rect on a freeform page.
inline CategoryField field(const QString &caption, const QByteArray &rtf, FreeformRect rect = {})
{
    CategoryField f;
    f.descriptionText = caption;
    f.contentEmpty = rtf.isEmpty();
    f.rtf = rtf;
    f.freeformRect = rect;
    return f;
}

} // namespace lc::testing
