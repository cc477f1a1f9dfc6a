#pragma once
// A function-local static of T: built on the first call, destroyed at process exit.
template <typename T>
class bvSingleton
{
public:
    static T *getInstance()
    {
        static T instance;
        return &instance;
    }
};
