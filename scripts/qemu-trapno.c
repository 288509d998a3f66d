/* Preloaded into 32-bit Wine running under qemu's user-mode emulation.
 *
 * qemu before 11.2 puts -1 in the trap number of the signal context it gives
 * a 32-bit program for a fault. Wine's handlers switch on that number, and
 * would take every page fault (a guard page, a stack growing, an access
 * violation a program catches) for an illegal instruction. This library
 * wraps the handlers installed for the fault signals and, when the trap
 * number is -1, fills in the one the processor would have given, from the
 * signal and its si_code. A qemu that fills it in itself is left alone.
 *
 * Built by scripts/install-wine32.sh with the i686 cross compiler.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stddef.h>
#include <ucontext.h>

typedef void (*info_handler)(int, siginfo_t *, void *);
typedef int (*sigaction_fn)(int, const struct sigaction *, struct sigaction *);

/* The program's own handler of each wrapped signal. */
static volatile info_handler handlers[NSIG];

static int wrapped(int sig) {
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE || sig == SIGTRAP;
}

/* The x86 exception vector the processor reports for this signal. */
static int trap_number(int sig, int code) {
  switch (sig) {
  case SIGSEGV:
    return code == SEGV_MAPERR || code == SEGV_ACCERR ? 14 /* page fault */ : 13 /* general protection */;
  case SIGBUS:
    return code == BUS_ADRALN ? 17 /* alignment check */ : 14;
  case SIGILL:
    return 6; /* invalid opcode */
  case SIGFPE:
    if (code == FPE_INTDIV)
      return 0; /* divide error */
    if (code == FPE_INTOVF)
      return 4; /* overflow */
    return 16;  /* x87 floating-point error */
  case SIGTRAP:
    return code == TRAP_TRACE ? 1 /* single step */ : 3 /* breakpoint */;
  }
  return -1;
}

static void fix_trap_number(int sig, siginfo_t *info, void *context) {
  ucontext_t *uc = context;
  if (uc && uc->uc_mcontext.gregs[REG_TRAPNO] == -1)
    uc->uc_mcontext.gregs[REG_TRAPNO] = trap_number(sig, info ? info->si_code : 0);
  info_handler handler = handlers[sig];
  if (handler)
    handler(sig, info, context);
}

int sigaction(int sig, const struct sigaction *act, struct sigaction *old) {
  static sigaction_fn real;
  if (!real)
    real = (sigaction_fn)dlsym(RTLD_NEXT, "sigaction");
  if (!real)
    return -1;
  if (sig <= 0 || sig >= NSIG || !wrapped(sig))
    return real(sig, act, old);

  info_handler previous = handlers[sig];
  struct sigaction mine;
  const struct sigaction *install = act;
  if (act && (act->sa_flags & SA_SIGINFO) && act->sa_sigaction != fix_trap_number) {
    /* Set before the wrapper goes in: the signal may come at once. */
    handlers[sig] = act->sa_sigaction;
    mine = *act;
    mine.sa_sigaction = fix_trap_number;
    install = &mine;
  }
  int result = real(sig, install, old);
  if (result != 0) {
    handlers[sig] = previous;
    return result;
  }
  /* The caller sees its own handler, never the wrapper. */
  if (old && (old->sa_flags & SA_SIGINFO) && old->sa_sigaction == fix_trap_number)
    old->sa_sigaction = previous;
  if (act && install == act)
    handlers[sig] = NULL; /* a plain handler, SIG_DFL or SIG_IGN: nothing to wrap */
  return 0;
}
