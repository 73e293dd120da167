// A module loaded at run time whose thread-local block is allocated on each thread's first
// touch, as the GL driver's modules are (LeakCheckTests.cpp).
extern "C" char* QuarnDynamicTlsBlock()
{
    static thread_local char block[24];
    block[0] = 1;
    return block;
}
