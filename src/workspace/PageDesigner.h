#pragma once

#include "pagemodel/LayoutValues.h"
#include "pagemodel/PageLayout.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace lc {
class TabMapping;
}

namespace lc::workspace {

class Notebook;
class TextFieldElement;

// Puts the elements of the notebook where the page designs say, and runs the full page view
// in which one field covers the page. The geometry itself is computed in lc_pagemodel; this
// class only applies it to the widgets.
class PageDesigner final
{
public:
    struct Hooks {
        std::function<void()> lockWindowSize;
        std::function<void()> unlockWindowSize;
        // The delete-page icon: active, or the deactivated picture.
        std::function<void(bool active)> setDeletePageActive;
        std::function<bool()> freeformMode;
    };

    PageDesigner(Notebook &notebook, PageLayouts &pageLayouts, const TabMapping &tabs);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    void setLayoutValues(const pagemodel::LayoutValues &values) { m_values = values; }
    const pagemodel::LayoutValues &layoutValues() const { return m_values; }
    void setMinimizePanel(QWidget *panel) { m_minimizePanel = panel; }

    int getPageDesign(int pageNumber) const;
    void makePageDesign(int pageNumber, int design);
    void makeAllPagesDesign();

    bool maximizeMode() const { return m_maximizeMode; }
    QWidget *maximizedField() const { return m_maximizedField; }
    void TurnMaximizeModeOn(QWidget *element);
    void MaximizeFieldToFullScreen(TextFieldElement *field);
    void TurnMaximizeModeOff();
    void DisplayMinimizeFieldPanel();

private:
    Notebook &m_notebook;
    PageLayouts &m_pageLayouts;
    const TabMapping &m_tabs;
    pagemodel::LayoutValues m_values;
    Hooks m_hooks;
    QPointer<QWidget> m_minimizePanel;
    bool m_maximizeMode = false;
    QPointer<QWidget> m_maximizedField;
};

} // namespace lc::workspace
