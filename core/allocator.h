// A linear arena: one region taken at initialisation, handed out in multiples of 128
// bytes and only given back as a whole.
#pragma once

class Allocator {
public:
    static constexpr int kGranule = 128;

    Allocator();

    // Takes `size` bytes from the engine's memory functions. Initialising twice, or a
    // region that cannot be had, stops the program with a message.
    static void Init(Allocator* allocator, int size);
    // The next free block of `size` rounded up to 128 bytes; out of memory stops the
    // program with "Fatal Error: Allocator is out of memory!\n".
    static void* Alloc(Allocator* allocator, int size);
    static void Reset(Allocator* allocator);

    unsigned char* base;
    unsigned char* next;
    int size;
};
