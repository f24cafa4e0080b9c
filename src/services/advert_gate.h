#pragma once

// What the adverts must know of the game above them. The match and the panels over it live in
// layers above the services, so they answer the adverts manager through these interfaces, which
// their components implement (it finds them among the scene's components).

// A part of the screen that an interstitial must not cover: while it holds adverts back, an
// interstitial waits (a panel the player is reading, whose buttons the advert would swallow).
class AdvertGate {
  public:
    virtual ~AdvertGate() = default;
    virtual bool HoldsAdvertsBack() const = 0;
};

// The match an advert break belongs to.
class AdvertBreakMatch : public AdvertGate {
  public:
    // True when the break is shared by a room, where one member must not hold the others up.
    virtual bool SharesAdvertBreaks() const = 0;
    // This device's break is over: the match goes on.
    virtual void AdvertBreakOver() = 0;
};
