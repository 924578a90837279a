#!/usr/bin/perl
# What a change wrote into a Wine prefix's machine registry: compares two copies of its
# system.reg (taken while no Wine process ran, so that both are complete) and prints every key
# and value of the second that the first lacks or holds differently, one per line, sorted:
#   KEY <TAB> NAME <TAB> TYPE <TAB> DATA
# KEY is below HKEY_LOCAL_MACHINE; NAME is empty for a key's default value; TYPE is REG_SZ,
# REG_EXPAND_SZ or REG_DWORD (DATA then in decimal), OTHER for any other type (DATA as Wine
# wrote it), or KEY for a new key without values (NAME and DATA empty). Text the script cannot
# read stops it: a harvest must never leave out what it did not understand.
# With --removed the roles swap: what the first holds and the second lacks. With --under ROOT
# only keys below ROOT count (Wine itself changes device and time values whenever a prefix
# starts).
# Usage: registry-diff.pl [--removed] [--under ROOT] BEFORE AFTER
use strict;
use warnings;

my ($removed, $under) = (0, '');
while (@ARGV && $ARGV[0] =~ /^--/) {
    my $option = shift @ARGV;
    if ($option eq '--removed') {
        $removed = 1;
    } elsif ($option eq '--under' && @ARGV) {
        $under = lc shift @ARGV;
    } else {
        die "registry-diff.pl: unknown option $option\n";
    }
}
die "usage: registry-diff.pl [--removed] [--under ROOT] BEFORE AFTER\n" unless @ARGV == 2;

# Wine's escapes: \\ and \", control characters as \n, \r, \t or in octal (\6 in Windows
# Installer's own keys), other characters as \x and hexadecimal digits.
my %named = (n => "\n", r => "\r", t => "\t");
sub unescape {
    my ($text, $where) = @_;
    $text =~ s/\\(?:([\\"])|([nrt])|([0-7]{1,3})|x([0-9a-fA-F]{1,4})|(.))/
        defined $1 ? $1 : defined $2 ? $named{$2} : defined $3 ? chr(oct $3) : defined $4 ? chr(hex $4)
        : die "$where: escape \\$5 is not supported\n"/gex;
    return $text;
}

# { key => { "\0" => 1 (the key itself), name => "TYPE\tDATA" } }
sub read_registry {
    my ($file) = @_;
    open(my $in, '<:encoding(UTF-8)', $file) or die "cannot read $file: $!\n";
    my (%keys, $key);
    while (my $line = <$in>) {
        chomp $line;
        my $where = "$file:$.";
        if ($line =~ /^\[((?:[^\]\\]|\\.)*)\]/) {
            $key = unescape($1, $where);
            $keys{$key}{"\0"} = 1;
        } elsif ($line eq '' || $line =~ /^(;|#)/ || $line =~ /^WINE REGISTRY/) {
            next;
        } elsif (defined $key && $line =~ /^(@|"((?:[^"\\]|\\.)*)")=(.*)$/) {
            my $name = $1 eq '@' ? '' : unescape($2, $where);
            my $data = $3;
            my $value;
            if ($data =~ /^"((?:[^"\\]|\\.)*)"$/) {
                $value = "REG_SZ\t" . unescape($1, $where);
            } elsif ($data =~ /^str\(2\):"((?:[^"\\]|\\.)*)"$/) {
                $value = "REG_EXPAND_SZ\t" . unescape($1, $where);
            } elsif ($data =~ /^dword:([0-9a-fA-F]{8})$/) {
                $value = "REG_DWORD\t" . hex($1);
            } else {
                # Kept as written, continuation lines and all.
                while ($data =~ /\\$/ && defined(my $next = <$in>)) {
                    chomp $next;
                    $data = substr($data, 0, -1) . $next;
                }
                $value = "OTHER\t$data";
            }
            $keys{$key}{$name} = $value;
        } else {
            die "$where: not a line of a Wine registry file: $line\n";
        }
    }
    return \%keys;
}

my ($first, $second) = map { read_registry($_) } @ARGV;
($first, $second) = ($second, $first) if $removed;

my @lines;
for my $key (grep { lc(substr($_, 0, length $under)) eq $under } keys %$second) {
    my $values = $second->{$key};
    my $old = $first->{$key} // {};
    my @names = grep { $_ ne "\0" } keys %$values;
    if (!%$old && !@names) {
        push @lines, "$key\t\tKEY\t";
    }
    for my $name (@names) {
        next if defined $old->{$name} && $old->{$name} eq $values->{$name};
        push @lines, "$key\t$name\t$values->{$name}";
    }
}
binmode STDOUT, ':encoding(UTF-8)';
print "$_\n" for sort @lines;
