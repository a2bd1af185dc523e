#pragma once
// An overlay bar of the screen framework (the currency bar, the options
// bar), shown and hidden independently of panels through the manager's
// ShowTopCanvas / HideTopCanvas. The base only stores the flag; concrete bars
// slide in and out.

#include <typeindex>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class AUIManager;

class AUITopCanvas : public eng::Component {
  public:
    eng::Handle<AUIManager> UIManager;

    virtual bool Visible() const { return m_visible; }
    virtual void SetVisible(bool value) { m_visible = value; }
    virtual std::type_index GetType() const { return typeid(*this); }

  protected:
    bool m_visible = false;
};

}  // namespace game
