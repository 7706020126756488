/*
 * Gives time in seconds from an arbitrary start, so only differences between readings mean
 * anything, and sleep_until takes a time on that same scale.
 */
#pragma once
// The loop's time source, injectable so tests advance time exactly.
#include <chrono>
#include <thread>

namespace eng {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() = 0;  // seconds
    virtual void sleep_until(double) {}
};

class SystemClock : public Clock {
public:
    double now() override {
        using namespace std::chrono;
        // The steady clock does not jump when the system's date is changed.
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    void sleep_until(double t) override {
        double d = t - now();
        if (d > 0) std::this_thread::sleep_for(std::chrono::duration<double>(d));
    }
};

class ManualClock : public Clock {
public:
    double now() override { return t_; }
    void advance(double dt) { t_ += dt; }
    void sleep_until(double t) override {
        // Time only moves forward here; a target already passed changes nothing.
        if (t > t_) t_ = t;
    }

private:
    double t_ = 0.0;
};

}  // namespace eng
