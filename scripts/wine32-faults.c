/* Run by scripts/test32.sh under the 32-bit Wine: a fault in a 32-bit
 * program must reach it as the exception Windows raises. Without the trap
 * number that scripts/qemu-trapno.c fills in, every fault would be an
 * illegal instruction. Prints what it saw; exits 1 if anything differs. */
#include <stdio.h>
#include <windows.h>

static volatile DWORD seen_code;
static volatile ULONG_PTR seen_access;

static LONG CALLBACK record(EXCEPTION_POINTERS *p) {
  seen_code = p->ExceptionRecord->ExceptionCode;
  seen_access = p->ExceptionRecord->NumberParameters ? p->ExceptionRecord->ExceptionInformation[0] : 99;
  p->ContextRecord->Eip += 2; /* each faulting instruction below is two bytes long */
  return EXCEPTION_CONTINUE_EXECUTION;
}

static int check(const char *what, DWORD code, ULONG_PTR access) {
  int ok = seen_code == code && (access == 99 || seen_access == access);
  printf("wine32-faults: %s: exception %08lx, access %lu: %s\n", what, (unsigned long)seen_code,
         (unsigned long)seen_access, ok ? "as on Windows" : "WRONG");
  seen_code = 0;
  seen_access = 99;
  return ok;
}

int main(void) {
  void *handler = AddVectoredExceptionHandler(1, record);
  int ok = 1;

  unsigned address = 16;
  __asm__ volatile("movl (%%eax), %%eax" : "+a"(address));
  ok &= check("read of address 16", EXCEPTION_ACCESS_VIOLATION, 0);

  char *read_only = VirtualAlloc(NULL, 4096, MEM_COMMIT, PAGE_READONLY);
  __asm__ volatile("movl %%edx, (%%eax)" : : "a"(read_only), "d"(1) : "memory");
  ok &= check("write to a read-only page", EXCEPTION_ACCESS_VIOLATION, 1);

  int low = 1, high = 0, zero = 0;
  __asm__ volatile("idivl %%ecx" : "+a"(low), "+d"(high) : "c"(zero));
  ok &= check("division by zero", EXCEPTION_INT_DIVIDE_BY_ZERO, 99);

  /* Wine's own structured exception handling, with no handler of ours. */
  RemoveVectoredExceptionHandler(handler);
  BOOL bad = IsBadReadPtr((void *)16, 4);
  printf("wine32-faults: IsBadReadPtr of address 16: %s\n", bad ? "TRUE, as on Windows" : "FALSE: WRONG");
  ok &= bad == TRUE;
  fflush(stdout);
  return ok ? 0 : 1;
}
