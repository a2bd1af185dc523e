/*
 * Throws small image sparks upwards that fall, shrink and fade. Awake builds a fixed pool of
 * hidden sparks, Play switches emission on, and Update emits at a steady interval and moves the
 * live ones. A negative age marks a spark as free, which is how Emit, Update and alive() agree on
 * the pool. Updates are received only while there is something to emit or move.
 */
#include "ui/ui_burst.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/widgets/rect_transform.h"

namespace game {

namespace {
// The burst draws from its own small generator: a picture effect must not
// move the game's random sequence (tracks, opponents).
float Unit(uint32_t& state) {
    // The unsigned product wraps at 32 bits by design. Dropping the low 8 bits leaves 24, which a
    // float holds exactly, so the result is at least 0 and below 1: state 0 gives 3960563 /
    // 16777216, about 0.236.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}
}  // namespace

void UiBurst::Awake() {
    const int count = poolSize > 0 ? poolSize : kPoolSize;
    m_sparks.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        eng::GameObject* go = eng::CreateUiObject("Spark", transform());
        eng::EnsureRectTransform(*go)->SetCentered({size, size * aspect});
        eng::Image* image = go->AddComponent<eng::Image>();
        image->sprite = sprite;
        image->raycastTarget = false;
        go->SetActive(false);
        m_sparks[static_cast<size_t>(i)].image = image;
    }
    SetReceivesUpdate(false);
}

void UiBurst::Play() {
    m_emitting = true;
    // Starts with a full interval, so the first Update emits without a wait.
    m_sinceEmit = emitInterval;
    SetReceivesUpdate(true);
}

int UiBurst::alive() const {
    int n = 0;
    for (const Spark& s : m_sparks) n += s.age >= 0.f ? 1 : 0;
    return n;
}

// Reuses the first free spark; when all are in flight, nothing is emitted.
void UiBurst::Emit() {
    for (Spark& s : m_sparks) {
        if (s.age >= 0.f) continue;
        eng::Image* image = s.image.get();
        if (!image) return;
        // Directions span 20 to 160 degrees, evenly around straight up, at 60 to 100 percent of
        // `speed`.
        const float angle = (20.f + 140.f * Unit(m_random)) * 3.14159265f / 180.f;
        const float v = speed * (0.6f + 0.4f * Unit(m_random));
        s.velocity = {std::cos(angle) * v, std::sin(angle) * v};
        s.age = 0.f;
        s.angle = 360.f * Unit(m_random);
        s.turn = spin * (2.f * Unit(m_random) - 1.f);
        if (!palette.empty()) image->color = palette[m_nextColour++ % palette.size()];
        image->rectTransform()->SetAnchoredPosition({0.f, 0.f});
        image->gameObject()->SetActive(true);
        return;
    }
}

void UiBurst::Update() {
    const float dt = eng::Time::deltaTime();
    if (m_emitting) {
        m_sinceEmit += dt;
        // Catches up after a long frame: with an interval of 0.25, a first frame of 0.6 s makes
        // 0.85, so three sparks start and 0.1 carries over. The interval must be above zero for
        // the loop to end.
        while (m_sinceEmit >= emitInterval) {
            m_sinceEmit -= emitInterval;
            Emit();
        }
    }
    bool any = false;
    for (Spark& s : m_sparks) {
        if (s.age < 0.f) continue;
        eng::Image* image = s.image.get();
        if (!image) continue;
        s.age += dt;
        if (s.age >= lifetime) {
            s.age = -1.f;
            image->gameObject()->SetActive(false);
            continue;
        }
        any = true;
        s.velocity.y -= 900.f * dt;
        eng::RectTransform* r = image->rectTransform();
        r->SetAnchoredPosition(r->anchoredPosition() + s.velocity * dt);
        // Runs from 1 down to 0. At half the lifetime the alpha is 0.5 and the scale 0.8; the
        // scale never goes below 0.6.
        const float life = 1.f - s.age / lifetime;
        image->color.a = life;
        image->transform()->SetLocalScale(eng::Vec3(0.6f + 0.4f * life));
        if (s.turn != 0.f) {
            s.angle += s.turn * dt;
            image->transform()->SetLocalEulerAngles({0.f, 0.f, s.angle});
        }
    }
    if (!any && !m_emitting) SetReceivesUpdate(false);
}

}  // namespace game
