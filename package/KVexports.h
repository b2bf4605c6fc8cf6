// Handed to the compiler ahead of a generated translation unit: the generated
// prefix header defines kelvation_md5 before it declares it with C linkage, which
// C++ accepts only when the C-linkage declaration comes first.
extern "C" __attribute__((visibility("default"))) unsigned char kelvation_md5[17];
