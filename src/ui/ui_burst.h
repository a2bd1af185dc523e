#pragma once
// A burst of small sprites flying out of an element and fading (the coin
// and gem gain effect of the currency bar; with a palette, spin and
// oblong pieces, the confetti of a new best time). The sprites are made once
// and reused; Play starts emitting, Stop ends the emission and lets the live
// ones finish. Frame handler while anything is alive.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/widgets/image.h"
#include "engine/widgets/sprite.h"

namespace game {

class UiBurst final : public eng::Component {
  public:
    static constexpr int kPoolSize = 14;
    eng::SpriteRef sprite;
    float emitInterval = 0.05f;  ///< s between two sprites
    float lifetime = 0.6f;       ///< s
    float speed = 420.f;         ///< reference px per s
    float size = 44.f;           ///< reference px
    // Set before the burst wakes:
    int poolSize = kPoolSize;  ///< sprites alive at most
    float aspect = 1.f;        ///< height / width of a piece
    std::vector<eng::Color>
        palette;       ///< each piece takes the next colour (empty: the sprite's own)
    float spin = 0.f;  ///< degrees per second at most, either way

    void Play();
    void Stop() { m_emitting = false; }
    bool emitting() const { return m_emitting; }
    int alive() const;

    void Awake() override;
    void Update() override;

  private:
    struct Spark {
        eng::Handle<eng::Image> image;
        eng::Vec2 velocity{0.f};
        float age = -1.f;               // < 0: free
        float angle = 0.f, turn = 0.f;  // degrees, degrees per second
    };
    void Emit();
    std::vector<Spark> m_sparks;
    bool m_emitting = false;
    float m_sinceEmit = 0.f;
    uint32_t m_random = 0x2545F491u;
    size_t m_nextColour = 0;
};

}  // namespace game
